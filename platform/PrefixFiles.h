#pragma once

#include <QString>

// Which files of the sequence folder belong to the output of a prefix. The prefix is
// taken literally: "*", "?" and "[" in it are ordinary characters, never wildcards. A
// video is one file, matched by its very name, case and all, or by the one a stopped
// run keeps: never another file.
namespace PrefixFiles {

// Frames: one file per frame; OneFile: a video named prefix + extension.
enum class Form { Frames, OneFile };

// The one file a stopped run keeps: "Seq-partiel.mp4".
QString partialName(const QString &prefix, const QString &extension);

// What GO lists, names in its question and deletes on consent: the prefix, then
// anything, then the extension in any case.
bool isListedForGo(const QString &fileName, const QString &prefix,
                   const QString &extension = QStringLiteral(".bmp"), Form form = Form::Frames);
// What a command-line render refuses to write over and, when told to overwrite,
// deletes: only names a run writes, the prefix, digits only, the extension as written.
bool isReplacedByOverwrite(const QString &fileName, const QString &prefix, const QString &extension,
                           Form form);
// Of those, the one that stays until the run ends: a finished video, which the new
// one takes the place of only once whole, so that a run stopped or failed on the way
// leaves it as it was. The others go before the run.
bool isReplacedWhenWhole(const QString &fileName, const QString &prefix, const QString &extension, Form form);

}
