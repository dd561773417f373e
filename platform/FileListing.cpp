#include "platform/FileListing.h"

#include <QDir>

#include <algorithm>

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
    const QStringList all = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::copy_if(all.begin(), all.end(), std::back_inserter(m_names),
                 [this](const QString &name) { return PrefixFiles::isListedForGo(name, m_prefix, m_extension, m_form); });
    std::sort(m_names.begin(), m_names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}
