#include "output/BmpWriter.h"

#include "output/BmpEncoder.h"
#include "platform/WholeFile.h"

#include <QFileInfo>
#include <QImage>
#include <QSemaphore>
#include <QtConcurrent>

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace {

// The first frame touches all of a fresh frame's memory: in huge pages that is a few
// dozen page faults rather than tens of thousands, a good part of the first frame's time
// on a big map. Only advice: where the system has no huge pages nothing changes.
void adviseHugePages(QByteArray &bytes)
{
    const auto page = uintptr_t(4096);
    const auto start = (uintptr_t(bytes.data()) + page - 1) & ~(page - 1);
    const auto end = (uintptr_t(bytes.data()) + uintptr_t(bytes.size())) & ~(page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

}

BmpWriter::BmpWriter(const QString &folder, std::function<QString(qint64)> fileName)
    : m_folder(folder)
    , m_fileName(std::move(fileName))
{
    m_thread.setMaxThreadCount(1);
}

BmpWriter::~BmpWriter()
{
    // Its bytes are ours: they must outlive the write.
    if (!m_inFlightPath.isEmpty())
        m_inFlight.waitForFinished();
}

bool BmpWriter::write(const QImage &frame, const QRect &changed)
{
    if (!settle())
        return false;
    m_inFlightPath = m_folder + QLatin1Char('/') + m_fileName(m_framesWritten);
    if (frame.size() != m_size || frame.format() != QImage::Format_RGB32) {
        encodeWhileWriting(frame);
        return true;
    }
    if (!changed.isEmpty())
        BmpEncoder::update(frame, changed, m_bytes);
    m_inFlight = QtConcurrent::run(&m_thread, [path = m_inFlightPath, &bytes = std::as_const(m_bytes)] {
        return WholeFile::write(path, bytes);
    });
    return true;
}

void BmpWriter::encodeWhileWriting(const QImage &frame)
{
    m_bytes = QByteArray();
    m_bytes.resize(BmpEncoder::fileSize(frame.size()));
    adviseHugePages(m_bytes);
    m_size = frame.size();
    // A whole frame of a big map takes about as long to encode as to write: its file
    // is written as its bands come, in the time of the longer of the two.
    struct Encoded
    {
        std::atomic<qsizetype> bytes {0};
        QSemaphore more;
    };
    const auto encoded = std::make_shared<Encoded>();
    m_inFlight = QtConcurrent::run(&m_thread, [path = m_inFlightPath, encoded, data = std::as_const(m_bytes).data(),
                                               total = m_bytes.size()] {
        qsizetype written = 0;
        const auto next = [&] {
            qsizetype ready = 0;
            while (written < total && (ready = encoded->bytes.load(std::memory_order_acquire)) == written)
                encoded->more.acquire();
            const QByteArrayView piece(data + written, written < total ? ready - written : 0);
            written += piece.size();
            return piece;
        };
        QString part;
        const QString reason = WholeFile::writeTemporary(QFileInfo(path).path(), next, part);
        return reason.isEmpty() ? WholeFile::commit(part, path) : reason;
    });
    BmpEncoder::encode(frame, m_bytes, [&encoded](qsizetype ready) {
        encoded->bytes.store(ready, std::memory_order_release);
        encoded->more.release();
    });
}

bool BmpWriter::settle()
{
    if (m_inFlightPath.isEmpty())
        return true;
    const QString reason = m_inFlight.result();
    const QString path = std::exchange(m_inFlightPath, QString());
    if (!reason.isEmpty())
        return fail(path, reason);
    ++m_framesWritten;
    m_bytesWritten += m_bytes.size();
    return true;
}
