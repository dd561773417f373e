#pragma once

#include "output/FrameWriter.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

// Numbered BMP frames. The encoded frame is kept from one to the next: a step of a run
// changes a small part of a big picture, and only that part is encoded again; a frame
// like the one before is written from the same bytes.
class BmpWriter : public FrameWriter
{
public:
    // fileName: the name of the frame of that index (0 for the first) in folder.
    BmpWriter(const QString &folder, std::function<QString(qint64)> fileName);

    bool write(const QImage &frame, const QRect &changed) override;
    // Every frame is on disk once write() returns.
    bool finish(End) override { return true; }

private:
    const QString m_folder;
    const std::function<QString(qint64)> m_fileName;
    QByteArray m_bytes;
    QSize m_size;
};
