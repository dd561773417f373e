/*
 * Builds the texts shown to the user about existing output files. question names one video,
 * several videos, one sequence file, or the first and last of several in frame order. deleteFiles
 * deletes the listed files and turns a failure into a message with the system's reason and how
 * many files already went. cleared checks that every name left is one the listing replaces when
 * whole. Frame order compares names run by run, digit runs by numeric value.
 */
#include "sequence/OverwriteConfirmation.h"

#include "platform/FileListing.h"
#include "platform/SystemError.h"

#include <QDir>

#include <algorithm>

namespace {

const QChar lineFeed(10);

// The runs of digits and of other characters of a name, in turn.
QStringList runs(const QString &name)
{
    QStringList result;
    for (int i = 0; i < name.size();) {
        // E.g. "Seq0012.png" splits into "Seq", "0012" and ".png".
        const bool digits = name[i].isDigit();
        int end = i;
        while (end < name.size() && name[end].isDigit() == digits)
            ++end;
        result << name.mid(i, end - i);
        i = end;
    }
    return result;
}

QStringView withoutLeadingZeros(const QString &digits)
{
    int i = 0;
    // Stops one short of the end so an all-zero run keeps one zero: "000" becomes "0".
    while (i + 1 < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return QStringView(digits).mid(i);
}

int compareRun(const QString &a, const QString &b)
{
    if (a[0].isDigit() && b[0].isDigit()) {
        // Numbers by value, whatever their padding: Seq9999 comes before Seq10000.
        const QStringView x = withoutLeadingZeros(a);
        const QStringView y = withoutLeadingZeros(b);
        // Without leading zeros, a longer digit run is the larger number; equal lengths compare
        // digit by digit.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        return x.compare(y);
    }
    // Two text runs, or a digit run against a text run, compare ignoring case.
    return a.compare(b, Qt::CaseInsensitive);
}

// Frame order: the numbers in names by value, the rest as the listing orders it.
bool frameOrder(const QString &a, const QString &b)
{
    const QStringList x = runs(a);
    const QStringList y = runs(b);
    for (int i = 0; i < std::min(x.size(), y.size()); ++i) {
        if (const int order = compareRun(x[i], y[i]))
            return order < 0;
    }
    // When every shared run ties, the name with fewer runs comes first.
    if (x.size() != y.size())
        return x.size() < y.size();
    // Names still equal fall back to case-insensitive, then exact comparison: "a01" and "a1" tie
    // on runs, then "a01" comes first as '0' sorts before '1'.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QString alreadyDeleted(int count)
{
    // The three cases give the French wording for none, one and several files.
    if (count == 0)
        return QStringLiteral("Aucun fichier n'a été supprimé");
    if (count == 1)
        return QStringLiteral("1 fichier a déjà été supprimé");
    return QStringLiteral("%1 fichiers ont déjà été supprimés").arg(count);
}

}

namespace OverwriteConfirmation {

QString question(const FileListing &listing)
{
    // A video is one file of its own, and says so; a stopped run may have left its
    // partial beside it.
    if (listing.form() == FileListing::Form::OneFile) {
        if (listing.count() == 1) {
            return QStringLiteral("La vidéo ") + listing.name(0) + QStringLiteral(" existe déjà.") + lineFeed
                    + lineFeed + QStringLiteral("Voulez-vous la remplacer ?");
        }
        return QStringLiteral("Les vidéos ") + listing.names().join(QStringLiteral(" et "))
                + QStringLiteral(" existent déjà.") + lineFeed + lineFeed + QStringLiteral("Voulez-vous les remplacer ?");
    }
    if (listing.count() == 1) {
        return QStringLiteral("Un fichier séquence (") + listing.name(0)
                + QStringLiteral(") existe déjà !") + lineFeed + lineFeed
                + QStringLiteral("Voulez-vous le supprimer pour continuer ?");
    }
    // minmax_element finds both ends without sorting; among equals it returns the first smallest
    // and the last largest.
    const auto [first, last] = std::minmax_element(listing.names().begin(), listing.names().end(),
                                                   frameOrder);
    return QStringLiteral("Des fichiers séquences (de ") + *first + QStringLiteral(" à ") + *last
            + QStringLiteral(") existent déjà !") + lineFeed + lineFeed
            + QStringLiteral("Voulez-vous les supprimer pour continuer ?");
}

QString deleteFiles(FileListing &listing)
{
    const FileListing::Deletion deletion = listing.deleteFiles(FileListing::Scope::Listed);
    // An empty failedPath means every listed file was deleted.
    if (deletion.failedPath.isEmpty())
        return QString();
    return QStringLiteral("Impossible de supprimer le fichier « %1 ».").arg(QDir::toNativeSeparators(deletion.failedPath))
            + lineFeed + lineFeed + QStringLiteral("Cause : %1.").arg(SystemError::text(deletion.error))
            + lineFeed + lineFeed + alreadyDeleted(deletion.deleted)
            + QStringLiteral(" ; la génération n'a pas commencé.");
}

bool cleared(const FileListing &listing)
{
    // An empty listing counts as cleared.
    return std::all_of(listing.names().begin(), listing.names().end(),
                       [&listing](const QString &name) { return listing.replacedWhenWhole(name); });
}

}
