/*
 * Splits a whole frame's BMP encoding between two threads by band: the caller takes bands upward
 * from m_front, the writer takes them downward from m_back whenever it would otherwise wait, and
 * next() hands out the file in order as far as the bands are ready. The counters change under
 * m_mutex; the encoding itself runs outside it.
 */
#include "output/FrameBands.h"

#include "output/BmpEncoder.h"

FrameBands::FrameBands(const QImage &picture, QByteArray &bytes)
    : m_picture(picture)
    , m_size(picture.size())
    , m_bytes(bytes)
    , m_count(BmpEncoder::bandCount(m_size))
    , m_back(m_count - 1)
    , m_ready(size_t(m_count), 0)
{
}

void FrameBands::encodeFromStart()
{
    for (;;) {
        int band;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_front > m_back) {
                // With no bands m_back is -1, so this returns at once.
                m_encoded.wait(lock, [this] { return m_readyCount == m_count; });
                m_picture = QImage();
                return;
            }
            band = m_front++;
        }
        encode(band);
    }
}

QByteArrayView FrameBands::next()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_next == m_count || m_ready[size_t(m_next)]) {
            // Example: with bands 0 and 1 ready and band 2 not, m_next ends at 2 and the piece
            // runs from m_written to bandEnd(1).
            while (m_next < m_count && m_ready[size_t(m_next)])
                ++m_next;
            // After the last band, what is left: the header alone for a picture without rows.
            const qsizetype to = m_next == m_count ? m_bytes.size() : BmpEncoder::bandEnd(m_size, m_next - 1);
            const QByteArrayView piece(m_bytes.constData() + m_written, to - m_written);
            m_written = to;
            return piece;
        }
        if (m_front <= m_back) {
            const int band = m_back--;
            lock.unlock();
            encode(band);
            lock.lock();
        } else {
            // Every band is taken, so this waits for any to finish and checks again.
            m_encoded.wait(lock);
        }
    }
}

void FrameBands::encode(int band)
{
    BmpEncoder::encodeBand(m_picture, band, m_bytes);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready[size_t(band)] = 1;
        ++m_readyCount;
    }
    m_encoded.notify_all();
}
