#pragma once

#include <QString>

class FileListing;

namespace OverwriteConfirmation {

// The question naming the files the listing holds, the frames or the video of its
// prefix in its output's format, and asking whether they may go.
QString question(const FileListing &listing);
// Deletes, once the user consented, whatever the listing matches in its folder now but
// a finished video (FileListing::deleteFiles). Empty text when nothing stood in the way;
// otherwise why a file could not be deleted, in words for the user, the deletion
// stopped there.
QString deleteFiles(FileListing &listing);
// Whether nothing the listing matches is in the run's way: no file left but a finished
// video.
bool cleared(const FileListing &listing);

}
