#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where a run stands, in the words the result line shows: frames written out of the
// total, megabytes, the time left once it can be told, and how the run ended.
class RunProgress
{
public:
    explicit RunProgress(qint64 total = 0);

    // A run writing one video, named so, played at fps frames a second; frames
    // otherwise.
    void setVideo(const QString &name, int fps);

    void update(qint64 done, qint64 bytes, qint64 elapsedMs);

    qint64 total() const { return m_total; }
    qint64 done() const { return m_done; }
    qint64 bytes() const { return m_bytes; }
    // 0 to 1; a run of no frame is complete.
    double fraction() const;
    // Seconds left at the pace of the last few seconds, once a second or a few frames
    // tell it: a run often slows after its first frames, which fill the writer's queue.
    std::optional<qint64> secondsLeft() const;

    // "12 images sur 120 · 74 Mo · encore 3 s"
    QString runningText() const;
    // "120 images (4,8 s à 25 images/s) écrites dans ~/montage/sequences (746 Mo, 3,2 s)",
    // the length told only once a rate is set, or for a video
    // "Vidéo Seq.mp4 de 4,8 s (120 images) écrite dans ~/montage/sequences (5 Mo, 3,2 s)"
    QString finishedText(const QString &folder) const;
    // "Arrêté après 40 images sur 120"
    QString stoppedText() const;

    // "~/montage/sequences" for a folder in the user's home.
    static QString shortFolder(const QString &folder);
    // "3 s", "2 min 05 s", "1 h 02 min".
    static QString durationText(qint64 seconds);
    static QString megabytesText(qint64 bytes);
    // How long frames last at the rate: "4,8 s" below a minute ("0,04 s" below a
    // tenth), "2 min 05 s" from it.
    static QString lengthText(qint64 frames, int fps);
    // "4,8 s (120 images à 25 images/s)"
    static QString totalText(qint64 frames, int fps);

private:
    struct Sample
    {
        qint64 done;
        qint64 elapsedMs;
    };

    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_bytes = 0;
    qint64 m_elapsedMs = 0;
    QString m_video;
    int m_fps = 0;
    // The recent updates, oldest first, the first one a little older than the window
    // the pace is read over.
    QList<Sample> m_recent;
};
