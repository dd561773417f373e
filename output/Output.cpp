/*
 * Maps each output kind to its extension, with Png and Overlay sharing .png, and tells which kinds
 * are videos and which are transparent.
 */
#include "output/Output.h"

namespace Output {

QString extension(Kind kind)
{
    switch (kind) {
    case Kind::Bmp:
        return QStringLiteral(".bmp");
    case Kind::Png:
    case Kind::Overlay:
        return QStringLiteral(".png");
    case Kind::Mp4:
        return QStringLiteral(".mp4");
    case Kind::Mov:
        return QStringLiteral(".mov");
    }
    // Reached only by a value outside the enum.
    return QString();
}

bool isVideo(Kind kind)
{
    return kind == Kind::Mp4 || kind == Kind::Mov;
}

bool isTransparent(Kind kind)
{
    return kind == Kind::Overlay || kind == Kind::Mov;
}

}
