#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QSlider;
class ShotSequence;

// "Aperçu": the frames of a camera, scaled to fit a window of their own that the user
// may resize, with the frame's number and time under them. "Test" plays them there;
// Escape, the space bar or closing the window asks that play to stop. Once it is over,
// the frames can be gone through at will: the slider goes to any frame, the space bar
// plays and pauses at the rate, the arrow keys step a frame.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget *parent = nullptr);

    // Sizes the window for frames of that size, within most of the screen, for a play
    // of count frames at fps frames a second about to begin.
    void prepare(const QSize &frameSize, qint64 count, int fps);
    // Shows frame index of the play (copied: the caller draws the next one in the same
    // image).
    void showFrame(qint64 index, const QImage &frame);
    // The play is over: from now on the user goes through shots, from frame at.
    void browse(std::shared_ptr<ShotSequence> shots, qint64 at);
    // The frames no longer are the route's (it or its options changed): no more going
    // through them.
    void forgetFrames();

    const QImage &frame() const { return m_frame; }
    qint64 index() const { return m_index; }
    bool playing() const { return m_player.isActive(); }
    // "Image 13 sur 300 · 00:00.48"
    QString positionText() const;
    // The time of frame index at fps frames a second, from the first frame's:
    // minutes, seconds and hundredths, "01:02.48".
    static QString timeText(qint64 index, int fps);

signals:
    void stopRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void goTo(qint64 index);
    void togglePlay();
    void playNext();
    void showPosition();

    QSlider *m_slider = nullptr;
    QLabel *m_position = nullptr;
    QWidget *m_bar = nullptr;
    QImage m_frame;
    qint64 m_index = 0;
    qint64 m_count = 0;
    int m_fps = 25;
    // Set once the play of "Test" is over, until the frames no longer hold.
    std::shared_ptr<ShotSequence> m_shots;
    QTimer m_player;
    QElapsedTimer m_playClock;
    qint64 m_playFrom = 0;
};
