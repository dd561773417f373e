#include "output/VideoWriter.h"

#include "platform/WholeFile.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {

// FFmpeg's errors are mostly the system's own (a full disk); the others in its words.
QString errorText(int error)
{
    if (error < 0 && error > -4096)
        return SystemError::text(AVUNERROR(error));
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

int even(int length)
{
    return length + (length & 1);
}

}

VideoWriter::VideoWriter(const QString &path, Codec codec, const QSize &size, int fps)
    : m_path(path)
    , m_codec(codec)
    , m_size(size)
    , m_fps(fps)
{
}

VideoWriter::~VideoWriter()
{
    close();
    if (!m_part.isEmpty())
        WholeFile::discard(m_part);
}

bool VideoWriter::write(const QImage &frame, const QRect &changed)
{
    if (m_failed || (!m_format && !open()))
        return false;
    // The same picture again is sent again from the frame already converted.
    if ((!changed.isEmpty() || m_frames == 0) && !convert(frame))
        return false;
    m_picture->pts = m_frames;
    if (!encode(m_picture))
        return false;
    ++m_frames;
    m_framesWritten = m_frames;
    m_bytesWritten = avio_tell(m_format->pb);
    return true;
}

bool VideoWriter::finish(End)
{
    // A stopped video is closed like a finished one: the frames taken so far play.
    if (m_failed)
        return false;
    if (!m_format)
        return true;
    if (!encode(nullptr))
        return false;
    int error = av_write_trailer(m_format);
    const int closing = avio_closep(&m_format->pb);
    if (error >= 0)
        error = closing;
    if (error < 0)
        return abandon(error);
    m_bytesWritten = QFileInfo(m_part).size();
    close();
    const QString part = m_part;
    m_part.clear();
    const QString reason = WholeFile::commit(part, m_path);
    return reason.isEmpty() || abandon(reason);
}

bool VideoWriter::open()
{
    // The encoder's statistics are no business of the user; errors come back as reasons.
    av_log_set_level(AV_LOG_ERROR);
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
    m_picture = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!codec) {
        return abandon(QStringLiteral("les bibliothèques de FFmpeg installées n'ont pas "
                                      "l'encodeur « %1 »").arg(QLatin1String(h264 ? "libx264" : "prores_ks")));
    }
    if (!m_stream || !m_encoder || !m_picture || !m_packet)
        return abandon(AVERROR(ENOMEM));

    m_encoder->width = h264 ? even(m_size.width()) : m_size.width();
    m_encoder->height = h264 ? even(m_size.height()) : m_size.height();
    m_encoder->pix_fmt = h264 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUVA444P10LE;
    m_encoder->time_base = AVRational{1, m_fps};
    m_encoder->framerate = AVRational{m_fps, 1};
    m_encoder->color_primaries = AVCOL_PRI_BT709;
    m_encoder->color_trc = AVCOL_TRC_BT709;
    m_encoder->colorspace = AVCOL_SPC_BT709;
    m_encoder->color_range = AVCOL_RANGE_MPEG;
    if (h264) {
        // Near-transparent quality for drawn lines on a map, at a speed that keeps up.
        av_opt_set(m_encoder->priv_data, "preset", "faster", 0);
        av_opt_set(m_encoder->priv_data, "crf", "16", 0);
    } else {
        av_opt_set(m_encoder->priv_data, "profile", "4444", 0);
    }
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((error = avcodec_open2(m_encoder, codec, nullptr)) < 0
        || (error = avcodec_parameters_from_context(m_stream->codecpar, m_encoder)) < 0)
        return abandon(error);
    m_stream->time_base = m_encoder->time_base;
    m_stream->avg_frame_rate = m_encoder->framerate;

    m_picture->format = m_encoder->pix_fmt;
    m_picture->width = m_encoder->width;
    m_picture->height = m_encoder->height;
    m_picture->color_primaries = m_encoder->color_primaries;
    m_picture->color_trc = m_encoder->color_trc;
    m_picture->colorspace = m_encoder->colorspace;
    m_picture->color_range = m_encoder->color_range;
    if ((error = av_frame_get_buffer(m_picture, 0)) < 0)
        return abandon(error);
    // AV_PIX_FMT_RGB32 is QImage's ARGB32 in memory, whatever the byte order.
    m_scaler = sws_getContext(m_size.width(), m_size.height(), AV_PIX_FMT_RGB32, m_size.width(),
                              m_size.height(), m_encoder->pix_fmt,
                              SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                              nullptr, nullptr);
    if (!m_scaler)
        return abandon(AVERROR(ENOMEM));
    // Full-range RGB to BT.709 limited-range YUV; swscale's default matrix is BT.601's.
    const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(m_scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    if ((error = avio_open(&m_format->pb, part.constData(), AVIO_FLAG_WRITE)) < 0
        || (error = avformat_write_header(m_format, nullptr)) < 0)
        return abandon(error);
    return true;
}

bool VideoWriter::convert(const QImage &frame)
{
    // Straight alpha, as the video stores it.
    const QImage source = frame.convertToFormat(frame.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    const int error = av_frame_make_writable(m_picture);
    if (error < 0)
        return abandon(error);
    const uint8_t *planes[] = {source.constBits()};
    const int strides[] = {int(source.bytesPerLine())};
    sws_scale(m_scaler, planes, strides, 0, source.height(), m_picture->data, m_picture->linesize);
    // The extra column and row of an odd picture repeat its edge; the chroma samples
    // already cover them.
    uint8_t *luma = m_picture->data[0];
    const int stride = m_picture->linesize[0];
    const int width = source.width();
    const int height = source.height();
    if (m_picture->width > width) {
        for (int y = 0; y < height; ++y)
            luma[y * stride + width] = luma[y * stride + width - 1];
    }
    if (m_picture->height > height)
        std::memcpy(luma + height * stride, luma + (height - 1) * stride, size_t(m_picture->width));
    return true;
}

bool VideoWriter::encode(AVFrame *frame)
{
    int error = avcodec_send_frame(m_encoder, frame);
    while (error >= 0) {
        error = avcodec_receive_packet(m_encoder, m_packet);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return true;
        if (error < 0)
            break;
        if (m_packet->duration == 0)
            m_packet->duration = 1;
        av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        error = av_interleaved_write_frame(m_format, m_packet);
    }
    return abandon(error);
}

bool VideoWriter::abandon(int error)
{
    return abandon(errorText(error));
}

bool VideoWriter::abandon(const QString &reason)
{
    m_failed = true;
    close();
    if (!m_part.isEmpty())
        WholeFile::discard(m_part);
    m_part.clear();
    return fail(m_path, reason);
}

void VideoWriter::close()
{
    if (m_format && m_format->pb)
        avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
    m_stream = nullptr;
    avcodec_free_context(&m_encoder);
    av_frame_free(&m_picture);
    av_packet_free(&m_packet);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
}

// The module's one entry, looked up by name by the program that loads it.
extern "C" Q_DECL_EXPORT FrameWriter *corvelin_make_video_writer(const QString &path,
                                                                 VideoWriter::Codec codec,
                                                                 const QSize &size, int fps)
{
    return new VideoWriter(path, codec, size, fps);
}
