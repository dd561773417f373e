#pragma once

#include "output/FrameWriter.h"

#include <QByteArray>
#include <QFuture>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>

// Numbered BMP frames. The encoded frame is kept from one to the next: a step of a run
// changes a small part of a big picture, and only that part is encoded again; a frame
// like the one before is written from the same bytes. A frame's file is written on a
// thread of its own while the caller draws the next frame, so that drawing costs no
// time beside the writing.
class BmpWriter : public FrameWriter
{
public:
    // fileName: the name of the frame of that index (0 for the first) in folder.
    BmpWriter(const QString &folder, std::function<QString(qint64)> fileName);
    ~BmpWriter() override;

    // Waits for the frame before to be in its file: false when that one, or this one's
    // start, failed.
    bool write(const QImage &frame, const QRect &changed) override;
    // The frame in hand is finished even after a stop: it was taken before the stop.
    bool finish(End) override { return settle(); }

private:
    // Waits for the file in flight, if any, and counts it.
    bool settle();
    // Encodes a whole frame into fresh memory while its file is written.
    void encodeWhileWriting(const QImage &frame);

    const QString m_folder;
    const std::function<QString(qint64)> m_fileName;
    QByteArray m_bytes;
    QSize m_size;
    // The frame being written from m_bytes, which stay untouched until it is in its
    // file; an empty path when none is.
    QString m_inFlightPath;
    QFuture<QString> m_inFlight;
    QThreadPool m_thread;
};
