#pragma once

#include "output/VideoWriter.h"

#include <QStringList>

#include <memory>

// The video writer lives in a module of its own, the only part linked to FFmpeg's
// libraries, loaded the first time a video is asked for: runs that write pictures, and
// the program's start-up, never load the hundred and more libraries they bring.
class VideoModule
{
public:
    // A writer of one video (see VideoWriter), or null with the reason in words.
    static std::unique_ptr<FrameWriter> makeWriter(const QString &path, const QString &partialPath,
                                                   VideoWriter::Codec codec, const QSize &size, int fps,
                                                   QString &reason);

    // The folders searched, in order: the install's library folder beside the program,
    // then the build tree's, for a program that runs from the build tree.
    static QStringList folders();
    // For tests: search these folders instead; an empty list goes back to folders().
    static void setSearchPath(const QStringList &folders);
};
