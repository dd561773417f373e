/*
 * Builds a sans-serif font whose family list falls back to common Linux faces.
 */
#include "widgets/UiFont.h"

#include <QStringList>

#include <cmath>

namespace UiFont {

QFont make(const QString &family, double pointSize, bool bold)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // For example, 12 points gives 12 × 96 / 72 = 16 pixels.
    font.setPixelSize(int(std::lround(pointSize * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

}
