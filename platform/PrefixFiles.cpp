/*
 * Matches file names against an output's prefix and extension: one-file form accepts only the
 * whole name and its partial name, other forms any name between prefix and extension, and
 * overwriting only names with digits between.
 */
#include "platform/PrefixFiles.h"

#include <algorithm>

namespace {

bool isVideoName(const QString &fileName, const QString &prefix, const QString &extension)
{
    return fileName == prefix + extension || fileName == PrefixFiles::partialName(prefix, extension);
}

}

namespace PrefixFiles {

QString partialName(const QString &prefix, const QString &extension)
{
    return prefix + QStringLiteral("-partiel") + extension;
}

bool isListedForGo(const QString &fileName, const QString &prefix, const QString &extension, Form form)
{
    if (form == Form::OneFile)
        return isVideoName(fileName, prefix, extension);
    // The size check keeps prefix and extension from overlapping; the extension matches in any
    // case here but exactly in isReplacedByOverwrite.
    return fileName.size() >= prefix.size() + extension.size()
            && fileName.startsWith(prefix)
            && fileName.endsWith(extension, Qt::CaseInsensitive);
}

bool isReplacedWhenWhole(const QString &fileName, const QString &prefix, const QString &extension, Form form)
{
    return form == Form::OneFile && fileName == prefix + extension;
}

bool isReplacedByOverwrite(const QString &fileName, const QString &prefix, const QString &extension,
                           Form form)
{
    if (form == Form::OneFile)
        return isVideoName(fileName, prefix, extension);
    if (!fileName.startsWith(prefix) || !fileName.endsWith(extension))
        return false;
    const QStringView number = QStringView(fileName).mid(prefix.size(), fileName.size() - prefix.size() - extension.size());
    // An empty middle, as in the bare prefix plus extension, is not replaced.
    return !number.isEmpty()
            && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}
