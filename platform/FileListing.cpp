/*
 * Keeps the sorted names of a folder's files that PrefixFiles accepts for the current prefix,
 * extension and form, read again whenever one of these changes. A deletion walks that list, skips
 * what PrefixFiles says must stay, and unlinks the rest one by one, stopping at the first failure
 * other than a file already gone.
 */
#include "platform/FileListing.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

void FileListing::setFolder(const QString &folder)
{
    m_folder = folder;
    refresh();
}

void FileListing::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    refresh();
}

void FileListing::setOutput(const QString &extension, Form form)
{
    m_extension = extension;
    m_form = form;
    refresh();
}

QString FileListing::folder() const
{
    return m_folder;
}

QString FileListing::prefix() const
{
    return m_prefix;
}

int FileListing::count() const
{
    return int(m_names.size());
}

QString FileListing::name(int index) const
{
    // value() gives an empty string for an index out of range.
    return m_names.value(index);
}

const QStringList &FileListing::names() const
{
    return m_names;
}

bool FileListing::replacedWhenWhole(const QString &name) const
{
    return PrefixFiles::isReplacedWhenWhole(name, m_prefix, m_extension, m_form);
}

void FileListing::refresh()
{
    m_names.clear();
    if (m_folder.isEmpty())
        return;
    // Hidden and system files count too; folders are left out.
    const QStringList all = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::copy_if(all.begin(), all.end(), std::back_inserter(m_names),
                 [this](const QString &name) { return PrefixFiles::isListedForGo(name, m_prefix, m_extension, m_form); });
    // Case-insensitive order first, then a case-sensitive tie-break, so names differing only in
    // case keep a fixed order: "A.bmp" before "a.bmp", both before "B.bmp".
    std::sort(m_names.begin(), m_names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

FileListing::Deletion FileListing::deleteFiles(Scope scope)
{
    // What goes is what matches now, not what matched when the question was asked.
    refresh();
    Deletion result;
    for (const QString &name : std::as_const(m_names)) {
        if (replacedWhenWhole(name)
            || (scope == Scope::WrittenByRun
                && !PrefixFiles::isReplacedByOverwrite(name, m_prefix, m_extension, m_form)))
            continue;
        const QString path = QDir(m_folder).filePath(name);
        // unlink, never a removal that would take an (empty) folder put there meanwhile.
        if (::unlink(QFile::encodeName(path).constData()) == 0) {
            ++result.deleted;
            continue;
        }
        const int error = errno;
        // Gone already: another program deleted it since the folder was read.
        if (error == ENOENT)
            continue;
        result.failedPath = path;
        result.error = error;
        break;
    }
    // Read again even after a failure, so the listing shows what is left.
    refresh();
    return result;
}
