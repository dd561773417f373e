#include "platform/WholeFile.h"

#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Named after the program, as its lock is: the sweep of leftovers never takes a file
// of the user's for one of them.
const QString partPrefix = QStringLiteral(".corvelin-part-");

// Writes everything or returns the error number: a write cut short (the disk filled
// in the middle) reports no error, only writing the rest tells why.
int writeAll(int fd, QByteArrayView bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return step < 0 ? errno : EIO;
        written += step;
    }
    return 0;
}

// A new file of its own in folder: a short name, since the target's name may already
// be as long as the file system allows; one the listings never match (it has no
// extension) and that no other file is using: O_EXCL refuses an existing one. Same
// rights as any new file of the user (the umask applies). The descriptor, or -1 with errno.
int openTemporary(const QString &folder, QString &part)
{
    part = folder + QLatin1Char('/') + partPrefix
            + QString::number(QRandomGenerator::global()->generate64(), 36);
    return ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}

namespace WholeFile {

QString write(const QString &path, const QByteArray &bytes)
{
    QString part;
    const QString reason = writeTemporary(QFileInfo(path).path(), bytes, part);
    return reason.isEmpty() ? commit(part, path) : reason;
}

QString createTemporary(const QString &folder, QString &part)
{
    const int fd = openTemporary(folder, part);
    if (fd < 0)
        return SystemError::text(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        discard(part);
        return SystemError::text(error);
    }
    return QString();
}

QString writeTemporary(const QString &folder, const QByteArray &bytes, QString &part)
{
    bool given = false;
    return writeTemporary(folder, [&] { return std::exchange(given, true) ? QByteArrayView() : QByteArrayView(bytes); },
                          part);
}

QString writeTemporary(const QString &folder, const std::function<QByteArrayView()> &next, QString &part)
{
    const int fd = openTemporary(folder, part);
    if (fd < 0)
        return SystemError::text(errno);
    int error = 0;
    for (QByteArrayView piece; error == 0 && !(piece = next()).isEmpty();)
        error = writeAll(fd, piece);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return QString();
    discard(part);
    return SystemError::text(error);
}

QString commit(const QString &part, const QString &path)
{
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0)
        return QString();
    const int error = errno;
    discard(part);
    return SystemError::text(error);
}

void discard(const QString &part)
{
    ::unlink(QFile::encodeName(part).constData());
}

void removeLeftovers(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral("^\\.corvelin-part-[0-9a-z]+$"));
    // Plain files only: a link or a folder of that name is nothing this program made.
    const QStringList names = QDir(folder).entryList({partPrefix + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (ours.match(name).hasMatch())
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

}
