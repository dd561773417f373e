#pragma once

#include <QToolButton>

// A push button with a caption and an optional picture shown above it.
class Button3D : public QToolButton
{
    Q_OBJECT

public:
    explicit Button3D(const QString &caption, QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
};
