#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Writes a file whole or not at all: the bytes go to a new file beside the target,
// which is then renamed over it. A failure leaves neither a partial target nor the
// temporary file. No sync to disk: frames can always be made again, and syncing
// every frame would make a run several times slower.
namespace WholeFile {

// The reason in words when it fails, empty text when it succeeds.
QString write(const QString &path, const QByteArray &bytes);

// The two halves of write(), for writers that fill the temporary file elsewhere (another
// thread, a video library) or finish it later. createTemporary makes a new empty file
// in folder under a name the frame listings never match and sets part to it; write
// fills one with bytes; commit renames it over path. Each returns the reason when it
// fails and then has removed the temporary file.
QString createTemporary(const QString &folder, QString &part);
QString writeTemporary(const QString &folder, const QByteArray &bytes, QString &part);
// The same with the bytes in pieces, for a file written while it is made: next() gives
// the next piece, waiting for it if need be, and an empty one after the last.
QString writeTemporary(const QString &folder, const std::function<QByteArrayView()> &next, QString &part);
QString commit(const QString &part, const QString &path);
void discard(const QString &part);

// Removes the temporary files that writers killed mid-write left in the folder.
// Only for whoever holds the folder's lock: a live writer's file would go too.
void removeLeftovers(const QString &folder);

}
