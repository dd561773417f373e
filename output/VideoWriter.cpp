/*
 * Encodes frames into one video file with FFmpeg, on a thread of its own. The first write opens
 * the temporary file, the muxer and the encoder, and starts work. Each write converts the frame
 * through PicturePool, stamps it with the next frame index and queues it under m_mutex, waiting
 * while a frame is already queued. work sends frames to the encoder, writes the packets and
 * publishes m_sent and m_bytesSent; takeCounts copies these and turns a thread error into failure.
 * finish stops the thread, flushes the encoder, writes the trailer and renames the file, while
 * abandon frees FFmpeg state and removes the temporary file.
 */
#include "output/VideoWriter.h"

#include "output/PicturePool.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <chrono>

namespace {

// Frames waiting for the thread, besides the one it is sending.
constexpr size_t waitingLimit = 1;

// FFmpeg's errors are mostly the system's own (a full disk); the others in its words.
QString errorText(int error)
{
    // AVERROR negates errno values, so small negative codes map back to the system's message; for
    // example, AVERROR(ENOSPC) gives ENOSPC's text.
    if (error < 0 && error > -4096)
        return SystemError::text(AVUNERROR(error));
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

int even(int length)
{
    // Rounds an odd length up by one: 1081 gives 1082, and 1080 stays.
    return length + (length & 1);
}

}

VideoWriter::VideoWriter(const QString &path, const QString &partialPath, Codec codec, const QSize &size,
                         int fps)
    : m_path(path)
    , m_partialPath(partialPath)
    , m_codec(codec)
    , m_size(size)
    , m_fps(fps)
{
}

VideoWriter::~VideoWriter()
{
    stopThread(true);
    close();
    if (!m_part.isEmpty())
        WholeFile::discard(m_part);
}

bool VideoWriter::write(const QImage &frame, const QRect &changed)
{
    if (m_failed)
        return false;
    if (!m_format) {
        if (!open())
            return false;
        // The thread starts only after open succeeded, so work always finds the encoder, stream
        // and packet in place.
        m_thread = std::thread([this] { work(); });
    }
    AVFrame *handed = m_pictures->next(frame, changed);
    if (!handed)
        return abandon(AVERROR(ENOMEM));
    // The time base is 1/fps, so a frame's index is its timestamp: at 25 fps, frame 50 plays at
    // two seconds.
    handed->pts = m_taken;
    std::unique_lock<std::mutex> lock(m_mutex);
    // With waitingLimit at 1, this blocks until the queue is empty, meaning the worker has taken
    // the previous frame.
    m_changed.wait(lock, [this] { return m_threadError < 0 || m_waiting.size() < waitingLimit; });
    if (m_threadError < 0) {
        // The thread failed, so the converted frame is freed here because nothing will consume it.
        av_frame_free(&handed);
        return takeCounts(lock);
    }
    m_waiting.push_back(handed);
    ++m_taken;
    // Unlocking before the notify lets the woken worker take the lock at once; takeCounts needs
    // the lock held again.
    lock.unlock();
    m_changed.notify_all();
    lock.lock();
    return takeCounts(lock);
}

bool VideoWriter::hasRoom(int waitMs)
{
    // Before the first write, or after a failure, there is nothing to wait for; the next write
    // then opens the file or reports the failure.
    if (m_failed || !m_format)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool room = m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this] {
        return m_threadError < 0 || m_waiting.size() < waitingLimit;
    });
    takeCounts(lock);
    // A failure found by takeCounts counts as room, so the caller's next write returns false
    // rather than waiting.
    return room || m_failed;
}

void VideoWriter::hold(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = held;
        // Each change of hold starts afresh, so a frame queued right after holding is still begun.
        m_finishedWhileHeld = false;
    }
    m_changed.notify_all();
}

bool VideoWriter::finish(End end)
{
    // A stopped video is closed like a finished one: the frames the encoder took play.
    stopThread(end == End::Stopped);
    if (m_failed)
        return false;
    if (!m_format)
        return true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!takeCounts(lock))
            return false;
    }
    const bool stopped = end == End::Stopped;
    // m_framesWritten holds the frames the worker had sent by the time the thread stopped.
    if (stopped && m_framesWritten == 0) {
        // Stopped before the encoder took a frame: nothing worth keeping.
        close();
        WholeFile::discard(m_part);
        m_part.clear();
        return true;
    }
    // A null frame drains the encoder of any frames it still holds back.
    int error = encode(nullptr);
    if (error < 0)
        return abandon(error);
    error = av_write_trailer(m_format);
    // Both calls are made so the file is closed either way; the trailer's error takes precedence
    // over the close's.
    const int closing = avio_closep(&m_format->pb);
    if (error >= 0)
        error = closing;
    if (error < 0)
        return abandon(error);
    // The size is read after avio_closep, so every buffered byte is counted.
    m_bytesWritten = QFileInfo(m_part).size();
    close();
    const QString part = m_part;
    m_part.clear();
    const QString target = stopped ? m_partialPath : m_path;
    const QString reason = WholeFile::commit(part, target);
    // abandon returns false, so this is true only when the rename succeeded; a failed rename is
    // reported under the target's name.
    return reason.isEmpty() || abandon(reason, target);
}

bool VideoWriter::open()
{
    // The encoder's statistics are no business of the user; errors come back as reasons.
    av_log_set_level(AV_LOG_ERROR);
    // The temporary file is made in the destination's folder, so the final commit stays within
    // that folder.
    const QString reason = WholeFile::createTemporary(QFileInfo(m_path).path(), m_part);
    if (!reason.isEmpty()) {
        m_part.clear();
        return abandon(reason);
    }
    const bool h264 = m_codec == Codec::H264;
    const QByteArray part = QFile::encodeName(m_part);
    int error = avformat_alloc_output_context2(&m_format, nullptr, h264 ? "mp4" : "mov",
                                               part.constData());
    if (error < 0)
        return abandon(error);
    const AVCodec *codec = avcodec_find_encoder_by_name(h264 ? "libx264" : "prores_ks");
    m_stream = avformat_new_stream(m_format, nullptr);
    m_encoder = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    // Checked after the allocations so that abandon's close frees whatever was allocated;
    // avcodec_alloc_context3 accepts a null codec.
    if (!codec) {
        return abandon(QStringLiteral("les bibliothèques de FFmpeg installées n'ont pas "
                                      "l'encodeur « %1 »").arg(QLatin1String(h264 ? "libx264" : "prores_ks")));
    }
    if (!m_stream || !m_encoder || !m_packet)
        return abandon(AVERROR(ENOMEM));

    // Only H.264's 4:2:0 needs even dimensions; ProRes keeps the picture's size.
    m_encoder->width = h264 ? even(m_size.width()) : m_size.width();
    m_encoder->height = h264 ? even(m_size.height()) : m_size.height();
    m_encoder->pix_fmt = h264 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUVA444P10LE;
    m_encoder->time_base = AVRational{1, m_fps};
    m_encoder->framerate = AVRational{m_fps, 1};
    m_encoder->color_primaries = AVCOL_PRI_BT709;
    m_encoder->color_trc = AVCOL_TRC_BT709;
    m_encoder->colorspace = AVCOL_SPC_BT709;
    m_encoder->color_range = AVCOL_RANGE_MPEG;
    // Every core, as FFmpeg's own program asks: libavcodec's default is one thread. x264
    // then encodes several frames at once.
    m_encoder->thread_count = 0;
    if (h264) {
        // Near-transparent quality for drawn lines on a map, at a speed that keeps up.
        av_opt_set(m_encoder->priv_data, "preset", "faster", 0);
        av_opt_set(m_encoder->priv_data, "crf", "16", 0);
    } else {
        av_opt_set(m_encoder->priv_data, "profile", "4444", 0);
        // Each frame shared out between the cores rather than one frame per core: as fast
        // (measured), and a stop waits for the frame in hand, not for one on every core.
        m_encoder->thread_type = FF_THREAD_SLICE;
    }
    // Containers that set this flag expect the codec headers in extradata rather than in the
    // stream.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((error = avcodec_open2(m_encoder, codec, nullptr)) < 0
        || (error = avcodec_parameters_from_context(m_stream->codecpar, m_encoder)) < 0)
        return abandon(error);
    // avformat_write_header may change the stream's time base, which is why encode rescales each
    // packet from the encoder's base.
    m_stream->time_base = m_encoder->time_base;
    m_stream->avg_frame_rate = m_encoder->framerate;

    // Built after avcodec_open2, so it is given the encoder context with its size and pixel format
    // already set.
    m_pictures = std::make_unique<PicturePool>(m_encoder);

    if ((error = avio_open(&m_format->pb, part.constData(), AVIO_FLAG_WRITE)) < 0
        || (error = avformat_write_header(m_format, nullptr)) < 0)
        return abandon(error);
    return true;
}

void VideoWriter::work()
{
    for (;;) {
        AVFrame *frame = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // While held, only a frame given while the thread was idle is begun: after a
            // frame finished, a stop may be on its way.
            m_changed.wait(lock, [this] {
                return m_quit || (!m_waiting.empty() && !(m_held && m_finishedWhileHeld));
            });
            // The thread returns only with the queue empty, so m_quit never drops frames still
            // queued.
            if (m_waiting.empty())
                return;
            frame = m_waiting.front();
            m_waiting.pop_front();
            // m_busy lets stopThread wait for the frame in hand, which is no longer in m_waiting.
            m_busy = true;
        }
        // Wakes a write that is waiting for room, now that the queue has a free slot.
        m_changed.notify_all();
        const int error = encode(frame);
        av_frame_free(&frame);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
            // While held, this is set after every frame, so the wait above holds back the next
            // frame until hold is called again or the thread is stopped.
            m_finishedWhileHeld = m_held;
            if (error < 0) {
                // A negative m_threadError is seen by every later write, hasRoom and takeCounts;
                // the queued frames are freed because nothing will send them.
                m_threadError = error;
                for (AVFrame *dropped : m_waiting)
                    av_frame_free(&dropped);
                m_waiting.clear();
            } else {
                ++m_sent;
                // The byte count follows the output position, which is what the muxer has written
                // so far.
                m_bytesSent = avio_tell(m_format->pb);
            }
        }
        m_changed.notify_all();
        if (error < 0)
            return;
    }
}

int VideoWriter::encode(AVFrame *frame)
{
    int error = avcodec_send_frame(m_encoder, frame);
    while (error >= 0) {
        error = avcodec_receive_packet(m_encoder, m_packet);
        // EAGAIN means the encoder needs more input, and EOF means it is fully drained after a
        // null frame; neither is an error.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return 0;
        if (error < 0)
            break;
        // A packet without a duration gets one frame's length, in the encoder's time base.
        if (m_packet->duration == 0)
            m_packet->duration = 1;
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        error = av_interleaved_write_frame(m_format, m_packet);
    }
    return error;
}

void VideoWriter::stopThread(bool drop)
{
    // Nothing to stop before the first write started the thread, or after an earlier stop joined
    // it.
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (drop) {
            for (AVFrame *dropped : m_waiting)
                av_frame_free(&dropped);
            m_waiting.clear();
        }
        // Releasing the hold lets a held worker take the frames still queued.
        m_held = false;
        // If the thread ended on an error, it already cleared the queue and m_busy, so this wait
        // returns at once.
        m_changed.wait(lock, [this] { return m_waiting.empty() && !m_busy; });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool VideoWriter::takeCounts(std::unique_lock<std::mutex> &lock)
{
    m_framesWritten = m_sent;
    m_bytesWritten = m_bytesSent;
    if (m_failed)
        return false;
    if (m_threadError >= 0)
        return true;
    const int error = m_threadError;
    // Unlocked because abandon calls stopThread, which locks m_mutex itself.
    lock.unlock();
    abandon(error);
    lock.lock();
    return false;
}

bool VideoWriter::abandon(int error)
{
    return abandon(errorText(error));
}

bool VideoWriter::abandon(const QString &reason, const QString &file)
{
    // Set before the thread is stopped, so write and finish refuse any further work.
    m_failed = true;
    stopThread(true);
    close();
    if (!m_part.isEmpty())
        WholeFile::discard(m_part);
    m_part.clear();
    return fail(file.isEmpty() ? m_path : file, reason);
}

void VideoWriter::close()
{
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
    m_stream = nullptr;
    // The pool is released before the encoder context it was built from is freed.
    m_pictures.reset();
    avcodec_free_context(&m_encoder);
    av_packet_free(&m_packet);
}

// The module's one entry, looked up by name by the program that loads it.
extern "C" Q_DECL_EXPORT FrameWriter *corvelin_make_video_writer(const QString &path,
                                                                 const QString &partialPath,
                                                                 VideoWriter::Codec codec,
                                                                 const QSize &size, int fps)
{
    return new VideoWriter(path, partialPath, codec, size, fps);
}
