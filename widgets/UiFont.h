#pragma once

#include <QFont>

namespace UiFont {
// The window's fonts are named after Windows faces (Tahoma, MS Sans Serif) that
// Linux seldom has: fall back to the desktop's sans-serif face. Sizes are fixed in
// pixels at 96 dots per inch, as the twip layout is, so texts fit their controls
// whatever the screen's resolution.
QFont make(const QString &family, double pointSize, bool bold = false);
}
