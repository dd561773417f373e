#include "app/PreviewWindow.h"

#include "app/GuideWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

PreviewWindow::PreviewWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Apercu"));
    setWindowTitle(QStringLiteral("Aperçu"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    GuideWindow::offerIn(this, [] { return GuideWindow::cameraPart; });
}

void PreviewWindow::prepare(const QSize &frameSize)
{
    if (isVisible() && m_frame.size() == frameSize)
        return;
    m_frame = QImage();
    const QSize room = screen()->availableGeometry().size() * 2 / 3;
    resize(frameSize.scaled(room.boundedTo(frameSize.expandedTo(QSize(320, 180))), Qt::KeepAspectRatio));
}

void PreviewWindow::showFrame(const QImage &frame)
{
    m_frame = frame.copy();
    update();
}

void PreviewWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    QRect shown(QPoint(), m_frame.size().scaled(size(), Qt::KeepAspectRatio));
    shown.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown, m_frame);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit stopRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    emit stopRequested();
    QWidget::closeEvent(event);
}
