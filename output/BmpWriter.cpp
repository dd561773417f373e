#include "output/BmpWriter.h"

#include "output/BmpEncoder.h"
#include "platform/WholeFile.h"

#include <QFileInfo>
#include <QImage>
#include <QSemaphore>

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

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

// A whole frame that one thread encodes while the other writes it: how many of its
// bytes are final so far.
struct Encoded
{
    std::atomic<qsizetype> bytes {0};
    QSemaphore more;
};

}

struct BmpWriter::Job
{
    QString path;
    // The change since the frame before, encoded.
    QRect area;
    QByteArray rows;
    // Set while the whole frame is being encoded.
    std::shared_ptr<Encoded> encoded;
};

BmpWriter::BmpWriter(const QString &folder, std::function<QString(qint64)> fileName)
    : m_folder(folder)
    , m_fileName(std::move(fileName))
    , m_thread([this] { work(); })
{
}

BmpWriter::~BmpWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.clear();
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool BmpWriter::write(const QImage &frame, const QRect &changed)
{
    Job job {m_folder + QLatin1Char('/') + m_fileName(m_taken++), changed & frame.rect(), {}, {}};
    const bool whole = frame.size() != m_size || frame.format() != QImage::Format_RGB32;
    // A small change is encoded aside while the file before is written; a big one would
    // cost a second frame's memory, so it waits and goes straight into the kept frame.
    const bool aside = !whole && qint64(job.area.width()) * job.area.height() * 3 <= m_bytes.size() / 8;
    if (aside)
        job.rows = BmpEncoder::encodeArea(frame, job.area);
    if (!waitFor(!aside))
        return false;
    if (whole) {
        encodeWhileWriting(frame, job);
        return true;
    }
    if (!aside)
        BmpEncoder::update(frame, job.area, m_bytes);
    hand(std::move(job));
    return true;
}

void BmpWriter::encodeWhileWriting(const QImage &frame, Job &job)
{
    m_bytes = QByteArray();
    m_bytes.resize(BmpEncoder::fileSize(frame.size()));
    adviseHugePages(m_bytes);
    m_size = frame.size();
    // A whole frame of a big map takes about as long to encode as to write: its file
    // is written as its bands come, in the time of the longer of the two.
    const auto encoded = std::make_shared<Encoded>();
    job.encoded = encoded;
    hand(std::move(job));
    BmpEncoder::encode(frame, m_bytes, [&encoded](qsizetype ready) {
        encoded->bytes.store(ready, std::memory_order_release);
        encoded->more.release();
    });
}

void BmpWriter::hand(Job &&job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back(std::move(job));
    }
    m_changed.notify_all();
}

bool BmpWriter::finish(End end)
{
    if (end == End::Stopped) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.clear();
    }
    return waitFor(true);
}

bool BmpWriter::waitFor(bool idle)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_failure.isEmpty() || (m_waiting.empty() && !(idle && m_busy)); });
    m_framesWritten = m_filesDone;
    m_bytesWritten = m_bytesDone;
    if (m_failure.isEmpty())
        return true;
    const QString path = m_failedPath;
    const QString reason = m_failure;
    lock.unlock();
    return fail(path, reason);
}

void BmpWriter::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_quit || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_busy = true;
        }
        if (!job.rows.isEmpty())
            BmpEncoder::putArea(job.rows, job.area, m_size, m_bytes);
        const QString reason = writeFile(job);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
            if (!reason.isEmpty() && m_failure.isEmpty()) {
                m_failedPath = job.path;
                m_failure = reason;
                m_waiting.clear();
            } else if (reason.isEmpty()) {
                ++m_filesDone;
                m_bytesDone += m_bytes.size();
            }
        }
        m_changed.notify_all();
    }
}

QString BmpWriter::writeFile(const Job &job)
{
    if (!job.encoded)
        return WholeFile::write(job.path, m_bytes);
    const char *const data = m_bytes.constData();
    const qsizetype total = m_bytes.size();
    qsizetype written = 0;
    const auto next = [&] {
        qsizetype ready = 0;
        while (written < total && (ready = job.encoded->bytes.load(std::memory_order_acquire)) == written)
            job.encoded->more.acquire();
        const QByteArrayView piece(data + written, written < total ? ready - written : 0);
        written += piece.size();
        return piece;
    };
    QString part;
    const QString reason = WholeFile::writeTemporary(m_folder, next, part);
    return reason.isEmpty() ? WholeFile::commit(part, job.path) : reason;
}
