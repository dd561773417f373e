/*
 * A text-only tool button that takes keyboard focus; a picture, once set, shows at its own size,
 * above any caption.
 */
#include "widgets/Button3D.h"

Button3D::Button3D(const QString &caption, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::StrongFocus);
}

void Button3D::setPicture(const QPixmap &picture)
{
    setIcon(QIcon(picture));
    setIconSize(picture.size());
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}
