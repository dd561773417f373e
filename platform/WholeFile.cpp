#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace WholeFile {

QString write(const QString &path, const QByteArray &bytes)
{
    // A short name of its own in the same folder, since the target's name may already be
    // as long as the file system allows; one the listing never matches (it does not end
    // with ".bmp") and that no other file is using: NewOnly refuses an existing one.
    QFile part(QFileInfo(path).path() + QStringLiteral("/.part-")
               + QString::number(QRandomGenerator::global()->generate64(), 36));
    // Same rights as any new file of the user (the umask applies).
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly, everyone))
        return part.errorString();

    // A write cut short (the disk filled in the middle) reports no error: only writing
    // the rest tells why.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = part.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            break;
        written += step;
    }
    QString reason;
    if (written != bytes.size() || !part.flush())
        reason = part.errorString();
    part.close();
    if (reason.isEmpty() && part.error() != QFileDevice::NoError)
        reason = part.errorString();
    if (reason.isEmpty()) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                                QFile::encodeName(path).toStdString(), error);
        if (!error)
            return QString();
        reason = QString::fromLocal8Bit(error.message());
    }
    part.remove();
    return reason;
}

}
