#pragma once

#include <QRect>
#include <QString>

class QImage;

// Where the frames of a run go: numbered picture files or one video. A writer takes
// finished pictures in order and knows nothing of routes; every file it makes appears
// whole under its final name or not at all.
class FrameWriter
{
public:
    enum class End { Complete, Stopped };

    virtual ~FrameWriter() = default;

    // Takes the next frame; changed is where it differs from the frame before (empty:
    // the same picture again). False once the output cannot be written: failedFile()
    // and reason() tell which file and why, and nothing unfinished is left behind.
    virtual bool write(const QImage &frame, const QRect &changed) = 0;
    // Whether write() would take a frame at once, waiting up to waitMs for it: a caller
    // that must answer its user meanwhile waits in such steps. Also true once the output
    // failed, for write() to tell.
    virtual bool hasRoom(int waitMs)
    {
        Q_UNUSED(waitMs);
        return true;
    }
    // While held, a writer begins no further frame once it has finished one: a caller
    // that looks for a stop holds it meanwhile, so that a stop finds at most the frame
    // being written begun.
    virtual void hold(bool held) { Q_UNUSED(held); }
    // Ends the output. Complete: every frame taken gets written. Stopped: frames still
    // being written are dropped, and a video is closed with the frames taken so far.
    // False on a failure, as for write().
    virtual bool finish(End end) = 0;

    // Whole frames in files so far, and their bytes.
    qint64 framesWritten() const { return m_framesWritten; }
    qint64 bytesWritten() const { return m_bytesWritten; }
    const QString &failedFile() const { return m_failedFile; }
    const QString &reason() const { return m_reason; }

protected:
    // Returns false, for the writer's own return.
    bool fail(const QString &file, const QString &reason);

    qint64 m_framesWritten = 0;
    qint64 m_bytesWritten = 0;

private:
    QString m_failedFile;
    QString m_reason;
};
