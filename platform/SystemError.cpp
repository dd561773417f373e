/*
 * Maps a system error number to a fixed French phrase through a switch over the common file-system
 * errors. Any other number falls to the default, a generic phrase that carries the number itself,
 * so every call returns non-empty text.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace SystemError {

QString text(int number)
{
    switch (number) {
    case ENOSPC: return QStringLiteral("plus de place sur le disque");
    case EDQUOT: return QStringLiteral("quota de disque dépassé");
    case EROFS: return QStringLiteral("système de fichiers en lecture seule");
    case EACCES: return QStringLiteral("permission refusée");
    case EPERM: return QStringLiteral("opération non permise");
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case ENAMETOOLONG: return QStringLiteral("nom de fichier trop long");
    case EIO: return QStringLiteral("erreur d'entrée-sortie");
    default: return QStringLiteral("erreur système %1").arg(number);
    }
}

}
