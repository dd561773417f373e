#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the bytes go to a new file beside the target,
// which is then renamed over it. A failure leaves neither a partial target nor the
// temporary file. No sync to disk: frames can always be made again, and syncing
// every frame would make a run several times slower.
namespace WholeFile {

// The reason in words when it fails, empty text when it succeeds.
QString write(const QString &path, const QByteArray &bytes);

// Removes the temporary files that writers killed mid-write left in the folder.
// Only for whoever holds the folder's lock: a live writer's file would go too.
void removeLeftovers(const QString &folder);

}
