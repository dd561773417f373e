#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;
class QRect;

// Writes the frames of a run as BMP files. It keeps the encoded frame from one to the
// next: a step of a run changes a small part of a big picture, and only that part is
// encoded again; a frame like the one before is written from the same bytes.
class BmpWriter
{
public:
    // The next frame is picture, which differs from the frame before only within
    // changed; the first frame, or one of another size, is encoded whole.
    void update(const QImage &picture, const QRect &changed);
    // Writes the frame as a whole file at path: the reason when it fails, else empty text.
    QString write(const QString &path) const;
    // The size of a frame's file.
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    QSize m_size;
};
