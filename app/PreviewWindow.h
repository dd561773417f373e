#pragma once

#include <QImage>
#include <QWidget>

// "Aperçu": the frames of a camera played by "Test", scaled to fit a window of their
// own that the user may resize; Escape or closing the window asks the play to stop.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget *parent = nullptr);

    // Sizes the window for frames of that size, within most of the screen.
    void prepare(const QSize &frameSize);
    // Shows frame (copied: the caller draws the next one in the same image).
    void showFrame(const QImage &frame);
    const QImage &frame() const { return m_frame; }

signals:
    void stopRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QImage m_frame;
};
