#pragma once

#include "output/FrameWriter.h"

#include <QSize>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// One video file of the frames, through FFmpeg's libraries, at a steady rate. H.264
// (yuv420p) plays everywhere; its dimensions must be even, so an odd picture gets one
// more column or row, a copy of its last. ProRes 4444 keeps the alpha channel, for
// overlays. Colours are converted and tagged BT.709, limited range. The file is
// written under a temporary name in the same folder and renamed when closed.
class VideoWriter : public FrameWriter
{
public:
    enum class Codec { H264, ProRes4444 };

    VideoWriter(const QString &path, Codec codec, const QSize &size, int fps);
    // An unfinished file is removed.
    ~VideoWriter() override;

    bool write(const QImage &frame, const QRect &changed) override;
    bool finish(End end) override;

private:
    bool open();
    bool convert(const QImage &frame);
    // Sends a frame (nullptr: the end) and writes the packets that come out.
    bool encode(AVFrame *frame);
    // Removes the unfinished file; returns false.
    bool abandon(int error);
    bool abandon(const QString &reason);
    void close();

    const QString m_path;
    const Codec m_codec;
    const QSize m_size;
    const int m_fps;
    QString m_part;
    bool m_failed = false;
    qint64 m_frames = 0;

    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_encoder = nullptr;
    AVStream *m_stream = nullptr;
    AVFrame *m_picture = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scaler = nullptr;
};
