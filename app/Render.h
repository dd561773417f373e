#pragma once

#include <QString>
#include <QStringList>

// The command line: "corvelin --render FILE.trajet [--output FOLDER] [--overwrite]"
// writes a route's frames exactly as "GO" would, without any window or display. Older
// files of the prefix stop it rather than being asked about; --overwrite replaces only
// those named as a run names them (PrefixFiles::isReplacedByOverwrite).
namespace Render {

// Whether the arguments ask for the command line rather than the window: any option.
bool wanted(int argc, char *argv[]);

// Runs it; the exit status is 0 when every frame was written, 1 on any failure (one
// line on stderr naming the file), 2 on a usage error, 128 + the signal's number when
// SIGINT or SIGTERM stopped the render (the frames so far kept, as "Arrêter" keeps
// them). defaultFolder: where "GO" writes.
int run(const QStringList &arguments, const QString &defaultFolder);

}
