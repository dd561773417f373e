#include "platform/WholeFile.h"

#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString partPrefix = QStringLiteral(".part-");

// Writes everything or returns the error number: a write cut short (the disk filled
// in the middle) reports no error, only writing the rest tells why.
int writeAll(int fd, const QByteArray &bytes)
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

}

namespace WholeFile {

QString write(const QString &path, const QByteArray &bytes)
{
    // A short name of its own in the same folder, since the target's name may already be
    // as long as the file system allows; one the listing never matches (it does not end
    // with ".bmp") and that no other file is using: O_EXCL refuses an existing one.
    const QByteArray part = QFile::encodeName(
            QFileInfo(path).path() + QLatin1Char('/') + partPrefix
            + QString::number(QRandomGenerator::global()->generate64(), 36));
    // Same rights as any new file of the user (the umask applies).
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return SystemError::text(errno);

    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(part.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error == 0)
        return QString();
    ::unlink(part.constData());
    return SystemError::text(error);
}

void removeLeftovers(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral("^\\.part-[0-9a-z]+$"));
    // Plain files only: a link or a folder of that name is nothing this program made.
    const QStringList names = QDir(folder).entryList({partPrefix + QLatin1Char('*')},
                                                     QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (ours.match(name).hasMatch())
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

}
