#include "sequence/OverwriteConfirmation.h"

#include "platform/FileListing.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString question(const FileListing &listing)
{
    const QChar lineFeed(10);
    if (listing.count() == 1) {
        return QStringLiteral("Un fichier séquence (") + listing.name(0)
                + QStringLiteral(") existe déjà !") + lineFeed + lineFeed
                + QStringLiteral("Voulez-vous le supprimer pour continuer ?");
    }
    return QStringLiteral("Des fichiers séquences (de ") + listing.name(0) + QStringLiteral(" à ")
            + listing.name(listing.count() - 1) + QStringLiteral(") existent déjà !") + lineFeed
            + lineFeed + QStringLiteral("Voulez-vous les supprimer pour continuer ?");
}

// False, after telling the user, when a file that is still there cannot be deleted.
bool remove(const QString &path, Services &services)
{
    QFile file(path);
    if (file.remove() || !QFileInfo::exists(path))
        return true;
    services.messageBox(QStringLiteral("Impossible de supprimer le fichier « %1 ».")
                                .arg(QDir::toNativeSeparators(path))
                                + QChar(10) + QChar(10) + file.errorString() + QChar(10) + QChar(10)
                                + QStringLiteral("La génération n'a pas commencé."),
                        Services::OkOnly | Services::Critical);
    return false;
}

}

namespace OverwriteConfirmation {

void ConfirmDeleteSequence(FileListing &listing, Services &services)
{
    if (services.messageBox(question(listing), Services::OkCancel | Services::Exclamation)
        == Services::Cancel)
        return;
    // Read the folder again: what goes is what matches now, not what matched when the
    // question was asked. The listing only ever holds names of this one folder.
    listing.refresh();
    for (const QString &name : listing.names()) {
        if (!remove(listing.folder() + QLatin1Char('/') + name, services))
            break;
    }
    listing.refresh();
}

}

