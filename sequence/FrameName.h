#pragma once

#include <QString>

// How frames are named: prefix, frame number padded to at least four digits, ".bmp",
// in the sequence folder.
namespace FrameName {

// 1 gives 0001, 10000 gives 10000; a minus sign counts as a digit, so -5 gives 00-5.
QString PadFrameNumber(qint64 number);

QString fileName(const QString &prefix, qint64 number);
// Whether a file is named as a frame of the prefix: the prefix, digits only, ".bmp".
bool isFrame(const QString &fileName, const QString &prefix);
QString path(const QString &folder, const QString &prefix, qint64 number);

// Why the prefix cannot name the frames first to last as files of the folder itself,
// in words for the user; empty text when it can. The empty prefix is allowed.
QString prefixProblem(const QString &folder, const QString &prefix, qint64 first, qint64 last);

}
