#pragma once

#include "output/FrameWriter.h"

#include <QSize>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
class PicturePool;

// One video file of the frames, through FFmpeg's libraries, at a steady rate. H.264
// (yuv420p) plays everywhere; its dimensions must be even, so an odd picture gets one
// more column or row, a copy of its last. ProRes 4444 keeps the alpha channel, for
// overlays. Colours are converted and tagged BT.709, limited range. The file is
// written under a temporary name in the same folder and renamed when closed: to path
// once complete, to partialPath when stopped with frames in it, so that a video cut
// short never passes for the whole one.
//
// The encoders run on every core, as FFmpeg's own program has them, and are fed from a
// thread of their own, so that the caller draws the next frame meanwhile. The caller
// converts only what changed (see PicturePool). At most one frame waits behind the one
// being sent to the encoder.
class VideoWriter : public FrameWriter
{
public:
    enum class Codec { H264, ProRes4444 };

    VideoWriter(const QString &path, const QString &partialPath, Codec codec, const QSize &size, int fps);
    // An unfinished file is removed.
    ~VideoWriter() override;

    bool write(const QImage &frame, const QRect &changed) override;
    // Room once the thread has taken the frame handed over before.
    bool hasRoom(int waitMs) override;
    void hold(bool held) override;
    // Stopped: the frame waiting for the encoder is dropped; the frames it has taken are
    // encoded and the video closed with them, under partialPath; without any, no file
    // is left.
    bool finish(End end) override;

private:
    bool open();
    void work();
    // Sends a frame (nullptr: the end) and writes the packets that come out; FFmpeg's
    // error, or 0.
    int encode(AVFrame *frame);
    // Ends the thread, having it send the frames waiting first unless dropped.
    void stopThread(bool drop);
    // The thread's counts into the writer's; false once it failed.
    bool takeCounts(std::unique_lock<std::mutex> &lock);
    // Removes the unfinished file; returns false. file: the one that failed, the video's
    // own name unless told.
    bool abandon(int error);
    bool abandon(const QString &reason, const QString &file = QString());
    void close();

    const QString m_path;
    const QString m_partialPath;
    const Codec m_codec;
    const QSize m_size;
    const int m_fps;
    QString m_part;
    bool m_failed = false;
    // Frames handed over to the thread.
    qint64 m_taken = 0;

    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_encoder = nullptr;
    AVStream *m_stream = nullptr;
    AVPacket *m_packet = nullptr;
    std::unique_ptr<PicturePool> m_pictures;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<AVFrame *> m_waiting;
    bool m_busy = false;
    bool m_held = false;
    bool m_finishedWhileHeld = false;
    bool m_quit = false;
    qint64 m_sent = 0;
    qint64 m_bytesSent = 0;
    int m_threadError = 0;
    std::thread m_thread;
};
