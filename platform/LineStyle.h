#pragma once

#include <QColor>

// How a line looks beyond its width and colour: its pattern, the band of colour around
// it and how far it bows, with where it stands in its pattern.
struct LineStyle
{
    enum class Pattern { Solid, Dashed, Dotted };

    Pattern pattern = Pattern::Solid;
    // Pixels on each side of the line, none at 0 (with fractions through a camera's zoom).
    double outline = 0;
    QColor outlineColor;
    // How far the line's middle stands from the straight line, as a share of its length.
    double arc = 0;
    // Where the line starts in its pattern, in widths from the first point of its leg, so
    // that the pattern runs on across points.
    double phase = 0;
    // Whether it goes on from a line ending where it starts: a dash across that point
    // keeps its body there.
    bool joined = false;

    // A straight solid line without outline, drawn as lines always were.
    bool plain() const { return pattern == Pattern::Solid && outline == 0 && arc == 0; }

    bool operator==(const LineStyle &other) const
    {
        return pattern == other.pattern && outline == other.outline && outlineColor == other.outlineColor
                && arc == other.arc && phase == other.phase && joined == other.joined;
    }
    bool operator!=(const LineStyle &other) const { return !(*this == other); }
};
