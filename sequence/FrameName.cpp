/*
 * Builds the names of a run's frame files and video from a prefix, a frame number padded to four
 * digits and the output's extension, and checks whether a prefix can name them in a folder. The
 * check rejects prefixes that are not one plain name, and rejects names longer than the folder's
 * file system allows.
 */
#include "sequence/FrameName.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The longest file name the folder's file system takes, in bytes.
qint64 longestName(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Asks the folder's own file system for its name limit; a result of zero or less (an error, or
    // no fixed limit) falls through to the default.
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit > 0)
        return limit;
#else
    Q_UNUSED(folder);
#endif
    // A common limit, used when the file system cannot be asked.
    return 255;
}

}

namespace FrameName {

QString paddedNumber(qint64 number)
{
    const QString digits = QString::number(number);
    // Pads with zeros on the left only while shorter than four characters: 7 becomes "0007", 12345
    // stays "12345".
    return digits.size() >= 4 ? digits : QString(4 - digits.size(), QLatin1Char('0')) + digits;
}

QString fileName(const QString &prefix, qint64 number, Output::Kind kind)
{
    return prefix + paddedNumber(number) + Output::extension(kind);
}

PrefixFiles::Form filesForm(Output::Kind kind)
{
    return Output::isVideo(kind) ? PrefixFiles::Form::OneFile : PrefixFiles::Form::Frames;
}

QString path(const QString &folder, const QString &prefix, qint64 number, Output::Kind kind)
{
    return folder + QLatin1Char('/') + fileName(prefix, number, kind);
}

QString videoName(const QString &prefix, Output::Kind kind)
{
    return prefix + Output::extension(kind);
}

QString partialVideoName(const QString &prefix, Output::Kind kind)
{
    return PrefixFiles::partialName(prefix, Output::extension(kind));
}

QString prefixProblem(const QString &folder, const QString &prefix, qint64 first, qint64 last,
                      Output::Kind kind)
{
    // The prefix becomes part of a path and of a deletion: it must stay one plain name.
    if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\'))
        || prefix.contains(QChar(0)) || prefix == QLatin1String(".") || prefix == QLatin1String("..")) {
        return QStringLiteral("Le préfixe « %1 » ne peut pas servir à nommer les images : "
                              "il ne doit contenir ni « / » ni « \\ », et ne peut pas être "
                              "« . » ni « .. ».").arg(prefix);
    }
    const bool video = Output::isVideo(kind);
    if (video && prefix.isEmpty())
        return QStringLiteral("Donnez un préfixe : il sert de nom à la vidéo.");
    const qint64 limit = longestName(folder);
    // For non-negative numbers, the last one gives the longest frame name; a video's name is the
    // same on both passes.
    for (const qint64 number : {first, last}) {
        // A video's longer name, the partial one, must do too: a stop keeps it.
        const QString name = video ? partialVideoName(prefix, kind) : fileName(prefix, number, kind);
        // The limit is in bytes of the encoded name, not in characters, so accented letters can
        // count double.
        if (QFile::encodeName(name).size() > limit) {
            return QStringLiteral("Le préfixe est trop long : le nom %1 dépasserait "
                                  "les %2 octets permis pour un nom de fichier.")
                    .arg(video ? QStringLiteral("de la vidéo") : QStringLiteral("des images"))
                    .arg(limit);
        }
    }
    // Empty text means the prefix can be used.
    return QString();
}

}
