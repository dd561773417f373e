#pragma once

#include <QColor>
#include <QFrame>

// A raised panel with an optional centred caption and a back colour, that reports
// clicks, and Space or Enter when it takes the focus. Toolbars, field captions and the
// colour swatch are made of it.
class Panel3D : public QFrame
{
    Q_OBJECT

public:
    explicit Panel3D(const QString &caption = QString(), QWidget *parent = nullptr);

    QString caption() const;
    void setBackColor(const QColor &color);
    QColor backColor() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_caption;
};
