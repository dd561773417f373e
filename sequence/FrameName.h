#pragma once

#include "output/Output.h"
#include "platform/PrefixFiles.h"

#include <QString>

// How frames are named: prefix, frame number padded to at least four digits, the
// output's extension (".bmp" by default), in the sequence folder; a video is named
// prefix + its extension.
namespace FrameName {

// 1 gives 0001, 10000 gives 10000; a minus sign counts as a digit, so -5 gives 00-5.
QString paddedNumber(qint64 number);

// The video of a kind that writes one: prefix + its extension.
QString fileName(const QString &prefix, qint64 number, Output::Kind kind = Output::Kind::Bmp);
// How an output's files are matched: one per frame, or the one video.
PrefixFiles::Form filesForm(Output::Kind kind);
QString path(const QString &folder, const QString &prefix, qint64 number,
             Output::Kind kind = Output::Kind::Bmp);
QString videoName(const QString &prefix, Output::Kind kind);
// The name a stopped run keeps its video under: prefix + "-partiel" + its extension.
QString partialVideoName(const QString &prefix, Output::Kind kind);

// Why the prefix cannot name the frames first to last as files of the folder itself,
// or the video as one, in words for the user; empty text when it can. The empty prefix
// is allowed for frames, not for a video, which would be a hidden file named ".mp4".
QString prefixProblem(const QString &folder, const QString &prefix, qint64 first, qint64 last,
                      Output::Kind kind = Output::Kind::Bmp);

}
