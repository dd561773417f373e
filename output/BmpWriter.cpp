/*
 * Writes numbered BMP frames from one kept encoded frame that the caller and a writer thread share
 * under m_mutex. write() encodes a change either aside, before waiting, or straight into m_bytes
 * once the thread is idle, then hands a Job through the single m_waiting slot. work() takes it,
 * puts any rows encoded aside into the kept bytes and writes the file. A first frame, or one of a
 * new size or format, goes through encodeWhileWriting, where FrameBands lets both threads encode
 * it while the thread writes. Counters and the first failure reach the caller only through
 * waitFor().
 */
#include "output/BmpWriter.h"

#include "output/BmpEncoder.h"
#include "output/FrameBands.h"
#include "platform/HugePages.h"
#include "platform/WholeFile.h"

#include <QImage>

#include <chrono>

BmpWriter::BmpWriter(const QString &folder, std::function<QString(qint64)> fileName)
    : m_folder(folder)
    , m_fileName(std::move(fileName))
    , m_thread([this] { work(); })
{
}

// Clearing m_waiting before m_quit lets the thread finish the file it is writing, if any, and then
// return instead of beginning another.
BmpWriter::~BmpWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.reset();
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool BmpWriter::write(const QImage &frame, const QRect &changed)
{
    Job job {m_folder + QLatin1Char('/') + m_fileName(m_taken++), changed & frame.rect(), {}, {}};
    // m_size starts invalid, so the first frame is always whole; so is any frame not in RGB32,
    // even at the same size.
    const bool whole = frame.size() != m_size || frame.format() != QImage::Format_RGB32;
    // A small change is encoded aside while the file before is written; a big one would
    // cost a second frame's memory, so it waits and goes straight into the kept frame.
    const bool aside = !whole && qint64(job.area.width()) * job.area.height() * 3 <= m_bytes.size() / 8;
    // Example: a 1920×1080 frame makes a file of about 6.2 MB, so a change of up to about 778 kB
    // goes aside; 400×400 pixels, 480 kB, qualifies.
    if (aside)
        job.rows = BmpEncoder::encodeArea(frame, job.area);
    // Aside, the thread only has to have taken the job before, since it puts these rows in itself;
    // otherwise m_bytes is about to change, so the thread must have finished writing from it too.
    if (!waitFor(!aside))
        return false;
    if (whole) {
        encodeWhileWriting(frame, job);
        return true;
    }
    // The thread is idle here, so m_bytes is the caller's to change.
    if (!aside)
        BmpEncoder::update(frame, job.area, m_bytes);
    hand(std::move(job));
    return true;
}

bool BmpWriter::hasRoom(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [this] { return !m_failure.isEmpty() || !m_waiting; });
}

void BmpWriter::encodeWhileWriting(const QImage &frame, Job &job)
{
    const QImage rgb = frame.format() == QImage::Format_RGB32 ? frame : frame.convertToFormat(QImage::Format_RGB32);
    // The old frame is dropped before the new one is sized, rather than resized in place, so its
    // memory goes before the new frame's is taken.
    m_bytes = QByteArray();
    m_bytes.resize(BmpEncoder::fileSize(rgb.size()));
    // The first frame touches all of its fresh memory.
    HugePages::advise(m_bytes.data(), size_t(m_bytes.size()));
    BmpEncoder::start(rgb, m_bytes);
    // Set before the job is handed, so the next write() compares against this size.
    m_size = rgb.size();
    const auto bands = std::make_shared<FrameBands>(rgb, m_bytes);
    job.bands = bands;
    // Handed before the caller starts encoding, so the thread writes bands as they become ready;
    // encodeFromStart() returns only once every band is encoded.
    hand(std::move(job));
    bands->encodeFromStart();
}

void BmpWriter::hand(Job &&job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting = std::move(job);
    }
    m_changed.notify_all();
}

void BmpWriter::hold(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = held;
        m_finishedWhileHeld = false;
    }
    m_changed.notify_all();
}

bool BmpWriter::finish(End end)
{
    if (end == End::Stopped) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.reset();
    }
    return waitFor(true);
}

bool BmpWriter::waitFor(bool idle)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // With idle, m_busy is waited out too, because the thread keeps writing from m_bytes after it
    // has taken the job.
    m_changed.wait(lock, [&] { return !m_failure.isEmpty() || (!m_waiting && !(idle && m_busy)); });
    // Copied under the lock, so the base class's getters read them without one.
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
            // While held, only a frame given while the thread was idle is begun: after a
            // frame finished, a stop may be on its way.
            m_changed.wait(lock, [this] { return m_quit || (m_waiting && !(m_held && m_finishedWhileHeld)); });
            // Empty only when quitting, because the destructor clears m_waiting first.
            if (!m_waiting)
                return;
            job = std::move(*m_waiting);
            m_waiting.reset();
            m_busy = true;
        }
        // Wakes waitFor(false) and hasRoom(), which need only the slot to be empty.
        m_changed.notify_all();
        // Rows encoded aside go into m_bytes only now, after the file before was written from it.
        if (!job.rows.isEmpty())
            BmpEncoder::putArea(job.rows, job.area, m_size, m_bytes);
        const QString reason = writeFile(job);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
            // Keeps the loop from beginning the next frame until hold() is called again.
            m_finishedWhileHeld = m_held;
            // Only the first failure is kept, and the frame waiting behind it is dropped; a failed
            // file is not counted.
            if (!reason.isEmpty() && m_failure.isEmpty()) {
                m_failedPath = job.path;
                m_failure = reason;
                m_waiting.reset();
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
    if (!job.bands)
        return WholeFile::write(job.path, m_bytes);
    QString part;
    // The file goes out piece by piece in order from FrameBands, which encodes bands from the end
    // while the next piece is not ready, into a temporary file that is then committed under the
    // job's path.
    const QString reason = WholeFile::writeTemporary(m_folder, [&job] { return job.bands->next(); }, part);
    return reason.isEmpty() ? WholeFile::commit(part, job.path) : reason;
}
