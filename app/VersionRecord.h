#pragma once

#include <QString>

// Who the program is, as desktops and the about box name it.
namespace VersionRecord {

inline const QString name = QStringLiteral("Corvelin");
inline const QString version = QStringLiteral("1.00");
inline const QString description = QStringLiteral("Dessin de trajets pour montage Vidéo");
// The installed corvelin.desktop, through which desktops find the icon and description.
inline const QString desktopFileName = QStringLiteral("corvelin");

// Sets the record on the running application; the description goes into its
// "description" property, Qt having no field of its own for it.
void apply();

}
