#pragma once

#include "app/RunProgress.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The line under the canvas that tells where frames go, how a run is getting on, and
// how it ended, with "Arrêter" during a run and a way to open the folder after a run
// that wrote files. Outside a run it always says where the output goes (or went),
// after the note on what the user last did, if any. Never a dialog: the window stays
// usable while it speaks.
class ResultLine : public QWidget
{
    Q_OBJECT

public:
    explicit ResultLine(QWidget *parent = nullptr);

    // Before any run: where the frames will go.
    void showDestination(const QString &folder);
    // A note on what the user just did, until the next run or note; empty text takes
    // the note away.
    void showNote(const QString &text);

    // A run writing total frames into folder begins now; video names the one video
    // they make, played at fps frames a second, or is empty for frame files.
    void startWriting(const QString &folder, qint64 total, const QString &video = QString(), int fps = 0);
    // After each frame; shown a few times a second at most, and at the last frame.
    void written(qint64 done, qint64 bytes);
    // The run ended: all written, stopped by the user, or failed for reason.
    void finishWriting();
    // partialVideo: the video kept with the frames so far, if any; a video of the name
    // the run was writing is one from before, which it says stays whole.
    void stopWriting(const QString &partialVideo);
    void failWriting(const QString &reason);

    // A preview playing total frames; frame is the one on screen now.
    void startPlaying(qint64 total);
    void playing(qint64 frame);
    void finishPlaying();

    // How long the animation of the route in hand will last, before where the pointer
    // is; empty text while it cannot be told.
    void showLength(const QString &text);
    QString lengthText() const;

    // The canvas's zoom, at the line's right end, and before it where the pointer is
    // (empty text while it is off the picture).
    void showZoom(double zoom);
    void showPointer(const QString &text);
    QString pointerText() const;

    // The whole text, however much of it the line has room for; the tooltip holds it too
    // when it is cut (empty text otherwise).
    QString text() const;
    QString toolTipText() const;
    bool stopOffered() const;

signals:
    void stopRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText(const QString &text);
    // Shows as much of the text as the line has room for.
    void fitText();
    void setRunning(bool running, bool withBar);
    // Shows the outcome of the run that ended; the folder is offered when it got files.
    void showOutcome(const QString &text);
    void showIdle();
    void openFolder();

    QProgressBar *m_bar = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_open = nullptr;
    QLabel *m_length = nullptr;
    QLabel *m_pointer = nullptr;
    QLabel *m_zoom = nullptr;

    QString m_fullText;
    QString m_folder;
    // The video the run writes; empty text for frame files.
    QString m_video;
    QString m_note;
    // How the last run ended, which says where its output went; empty before any.
    QString m_outcome;
    bool m_wroteFiles = false;
    RunProgress m_progress;
    QElapsedTimer m_clock;
    qint64 m_lastShownMs = -1;
};
