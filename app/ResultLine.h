#pragma once

#include "app/RunProgress.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The line under the canvas that tells where frames go, how a run is getting on, and
// how it ended, with "Arrêter" during a run and a way to open the folder after it.
// Never a dialog: the window stays usable while it speaks.
class ResultLine : public QWidget
{
    Q_OBJECT

public:
    explicit ResultLine(QWidget *parent = nullptr);

    // Before any run: where the frames will go.
    void showDestination(const QString &folder);
    // A note on what the user just did, until the next run.
    void showNote(const QString &text);

    // A run writing total frames into folder begins now.
    void startWriting(const QString &folder, qint64 total);
    // After each frame; shown a few times a second at most, and at the last frame.
    void written(qint64 done, qint64 bytes);
    // The run ended: all written, stopped by the user, or failed for reason.
    void finishWriting();
    // partialVideo: the video kept with the frames so far, if any.
    void stopWriting(const QString &partialVideo);
    void failWriting(const QString &reason);

    // A preview playing total frames; frame is the one on screen now.
    void startPlaying(qint64 total);
    void playing(qint64 frame);
    void finishPlaying();

    // The canvas's zoom, at the line's right end.
    void showZoom(double zoom);

    QString text() const;
    bool stopOffered() const;

signals:
    void stopRequested();

private:
    void setRunning(bool running, bool withBar);
    void openFolder();

    QProgressBar *m_bar = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_open = nullptr;
    QLabel *m_zoom = nullptr;

    QString m_folder;
    RunProgress m_progress;
    QElapsedTimer m_clock;
    qint64 m_lastShownMs = -1;
    QString m_beforePreview;
};
