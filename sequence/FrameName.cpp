#include "sequence/FrameName.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The longest file name the folder's file system takes, in bytes.
qint64 longestName(const QString &folder)
{
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit > 0)
        return limit;
#else
    Q_UNUSED(folder);
#endif
    return 255;
}

const QString extension = QStringLiteral(".bmp");

}

namespace FrameName {

QString PadFrameNumber(qint64 number)
{
    const QString digits = QString::number(number);
    return digits.size() >= 4 ? digits : QString(4 - digits.size(), QLatin1Char('0')) + digits;
}

QString fileName(const QString &prefix, qint64 number)
{
    return prefix + PadFrameNumber(number) + extension;
}

bool isFrame(const QString &fileName, const QString &prefix)
{
    if (!fileName.startsWith(prefix) || !fileName.endsWith(extension))
        return false;
    const QStringView number = QStringView(fileName).mid(prefix.size(), fileName.size() - prefix.size() - extension.size());
    return !number.isEmpty()
            && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString path(const QString &folder, const QString &prefix, qint64 number)
{
    return folder + QLatin1Char('/') + fileName(prefix, number);
}

QString prefixProblem(const QString &folder, const QString &prefix, qint64 first, qint64 last)
{
    // The prefix becomes part of a path and of a deletion: it must stay one plain name.
    if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\'))
        || prefix.contains(QChar(0)) || prefix == QLatin1String(".") || prefix == QLatin1String("..")) {
        return QStringLiteral("Le préfixe « %1 » ne peut pas servir à nommer les images : "
                              "il ne doit contenir ni « / » ni « \\ », et ne peut pas être "
                              "« . » ni « .. ».").arg(prefix);
    }
    const qint64 limit = longestName(folder);
    for (const qint64 number : {first, last}) {
        if (QFile::encodeName(fileName(prefix, number)).size() > limit) {
            return QStringLiteral("Le préfixe est trop long : le nom des images dépasserait "
                                  "les %1 octets permis pour un nom de fichier.").arg(limit);
        }
    }
    return QString();
}

}
