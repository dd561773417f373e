#pragma once

#include <QRect>

#include <deque>

class QImage;
struct AVCodecContext;
struct AVFrame;

// The converted pictures an encoder is fed. A picture handed over stays the encoder's
// until it lets go of it (an encoder working on several frames at once holds several);
// the next frame is converted into a picture it let go of, and only where the frames
// since that picture's differ. A new picture is made only while all are held, so there
// are never more than the frames in flight, plus one.
class PicturePool
{
public:
    // Pictures of the encoder's format, size and colour tags: yuv420p or yuva444p10le.
    explicit PicturePool(const AVCodecContext *encoder);
    ~PicturePool();
    PicturePool(const PicturePool &) = delete;
    PicturePool &operator=(const PicturePool &) = delete;

    // A new reference to the picture of the next frame; changed is where it differs from
    // the frame before (empty: the same picture again). Null when memory runs out.
    AVFrame *next(const QImage &frame, const QRect &changed);

private:
    struct Slot
    {
        AVFrame *picture;
        // The frame whose picture it holds.
        qint64 frame;
    };

    // A picture nobody else holds, the latest first, or a new one.
    Slot *freeSlot();

    const AVCodecContext *const m_encoder;
    // A deque: slots stay where they are as others are added.
    std::deque<Slot> m_slots;
    // The changed areas of the last frames, the latest last.
    std::deque<QRect> m_changes;
    qint64 m_frames = 0;
    Slot *m_last = nullptr;
};
