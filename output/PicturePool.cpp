/*
 * Converts each frame into a reference-counted FFmpeg picture for the encoder, reusing pictures
 * the encoder has let go of. next() takes the most recent free picture from freeSlot(), widens the
 * change to cover every frame since that picture was filled, using m_changes, and converts only
 * that area; an unchanged frame shares the last picture. Each successful call appends one area and
 * advances m_frames, so the last entry is the change into frame m_frames − 1.
 */
#include "output/PicturePool.h"

#include "output/YuvConversion.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Changes remembered: a picture older than that is converted whole.
constexpr size_t history = 32;

}

PicturePool::PicturePool(const AVCodecContext *encoder)
    : m_encoder(encoder)
{
}

PicturePool::~PicturePool()
{
    for (Slot &slot : m_slots)
        av_frame_free(&slot.picture);
}

AVFrame *PicturePool::next(const QImage &frame, const QRect &changed)
{
    // The last picture is shared again and its slot keeps its frame; the empty entry keeps the
    // count of frames between right.
    if (m_last && changed.isEmpty()) {
        m_changes.push_back(QRect());
    } else {
        Slot *const slot = freeSlot();
        if (!slot)
            return nullptr;
        // What changed since the slot's frame: the frames between, and this one.
        const qint64 between = m_frames - 1 - slot->frame;
        QRect area = changed;
        // Example: the slot holds frame 5 and this is frame 8, so between is 2, the changes into
        // frames 6 and 7, joined with this one's. A new slot, or one older than the history, is
        // converted whole.
        if (slot->frame < 0 || between > qint64(m_changes.size())) {
            area = frame.rect();
        } else {
            for (auto change = m_changes.end() - between; change != m_changes.end(); ++change)
                area |= *change;
        }
        YuvConversion::Planes planes;
        for (int i = 0; i < 4; ++i) {
            planes.data[i] = slot->picture->data[i];
            planes.stride[i] = slot->picture->linesize[i];
        }
        planes.width = slot->picture->width;
        planes.height = slot->picture->height;
        if (slot->picture->format == AV_PIX_FMT_YUV420P)
            YuvConversion::toYuv420(frame, area, planes);
        else
            YuvConversion::toYuva444p10(frame, area, planes);
        slot->frame = m_frames;
        m_last = slot;
        m_changes.push_back(changed);
    }
    if (m_changes.size() > history)
        m_changes.pop_front();
    ++m_frames;
    // A new reference for the caller; the slot is free again once only the pool's own reference is
    // left.
    return av_frame_clone(m_last->picture);
}

PicturePool::Slot *PicturePool::freeSlot()
{
    Slot *latest = nullptr;
    for (Slot &slot : m_slots) {
        // Writable means no reference but the pool's remains; the latest frame needs the smallest
        // area converted again.
        if (av_frame_is_writable(slot.picture) && (!latest || slot.frame > latest->frame))
            latest = &slot;
    }
    if (latest)
        return latest;
    AVFrame *picture = av_frame_alloc();
    if (!picture)
        return nullptr;
    picture->format = m_encoder->pix_fmt;
    picture->width = m_encoder->width;
    picture->height = m_encoder->height;
    picture->color_primaries = m_encoder->color_primaries;
    picture->color_trc = m_encoder->color_trc;
    picture->colorspace = m_encoder->colorspace;
    picture->color_range = m_encoder->color_range;
    if (av_frame_get_buffer(picture, 0) < 0) {
        av_frame_free(&picture);
        return nullptr;
    }
    m_slots.push_back({picture, -1});
    return &m_slots.back();
}
