#pragma once

#include <QString>

// What a run writes: numbered pictures or one video file, of the whole picture or of
// the route alone on transparency.
namespace Output {

enum class Kind { Bmp, Png, Overlay, Mp4, Mov };

// With its dot: ".bmp", ".png", ".mp4"...
QString extension(Kind kind);
// One file named prefix + extension, rather than one file per frame.
bool isVideo(Kind kind);
// The route and the marker alone, on full transparency.
bool isTransparent(Kind kind);

}
