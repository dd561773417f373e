/*
 * Writes each frame to its own PNG file through a pool of worker threads. write builds a Job per
 * frame and queues it twice: in m_waiting for the workers and in m_inFlight for the caller's
 * thread. A worker encodes the picture, or reuses the previous frame's shared future, and writes
 * the bytes to a temporary file. commit then renames finished jobs from the head of m_inFlight to
 * their frame names, so names follow frame order even when workers finish out of order. A Job's
 * started, done, part, reason and size are read and written under m_mutex, and drop waits for
 * started jobs before forgetting them.
 */
#include "output/PngSequenceWriter.h"

#include "output/PngEncoder.h"
#include "platform/WholeFile.h"

#include <QThread>

#include <algorithm>

struct PngSequenceWriter::Job
{
    QString path;
    // A new picture to encode, or none for the same bytes as the frame before.
    QImage picture;
    std::promise<QByteArray> encoded;
    std::shared_future<QByteArray> bytes;
    // Set under the mutex.
    bool started = false;
    bool done = false;
    QString part;
    QString reason;
    qint64 size = 0;
};

int PngSequenceWriter::defaultThreads()
{
    // Beyond that, memory grows for little: the disk or the drawing leads by then.
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

PngSequenceWriter::PngSequenceWriter(const QString &folder, std::function<QString(qint64)> fileName,
                                     int threads)
    : m_folder(folder)
    , m_fileName(std::move(fileName))
    , m_limit(size_t(std::max(1, threads)) + 2)
{
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { work(); });
}

PngSequenceWriter::~PngSequenceWriter()
{
    // Waiting jobs are dropped before m_quit is set, so workers stop at once rather than draining
    // the queue; started jobs finish, and drop removes their temporary files.
    drop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_jobAdded.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

bool PngSequenceWriter::write(const QImage &frame, const QRect &changed)
{
    if (m_failed)
        return false;
    auto job = std::make_shared<Job>();
    job->path = m_folder + QLatin1Char('/') + m_fileName(m_taken++);
    // An unchanged frame shares the last encoded future rather than encoding again; the first
    // frame always encodes because m_lastBytes starts invalid.
    if (changed.isEmpty() && m_lastBytes.valid()) {
        job->bytes = m_lastBytes;
    } else {
        job->picture = frame;
        job->bytes = job->encoded.get_future().share();
        m_lastBytes = job->bytes;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back(job);
    }
    m_jobAdded.notify_one();
    m_inFlight.push_back(job);
    return commit(m_limit - 1);
}

bool PngSequenceWriter::finish(End end)
{
    if (m_failed)
        return false;
    if (end == End::Stopped) {
        drop();
        return true;
    }
    return commit(0);
}

void PngSequenceWriter::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_jobAdded.wait(lock, [this] { return m_quit || !m_waiting.empty(); });
            // The thread ends only when the queue is empty, so m_quit alone does not skip jobs
            // still queued.
            if (m_waiting.empty())
                return;
            job = m_waiting.front();
            m_waiting.pop_front();
            job->started = true;
        }
        // Jobs start in order, so a repeated frame only ever waits for one that started.
        if (!job->picture.isNull()) {
            job->encoded.set_value(PngEncoder::encode(job->picture));
            job->picture = QImage();
        }
        // For a repeated frame this blocks until the earlier job sets its promise.
        const QByteArray &bytes = job->bytes.get();
        QString part;
        // Empty bytes mean the encoder produced nothing; a non-empty reason makes commit fail this
        // frame.
        const QString reason = bytes.isEmpty() ? QStringLiteral("mémoire insuffisante pour encoder l'image")
                                               : WholeFile::writeTemporary(m_folder, bytes, part);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job->part = part;
            job->reason = reason;
            job->size = bytes.size();
            job->done = true;
        }
        m_jobDone.notify_all();
    }
}

bool PngSequenceWriter::commit(size_t inFlight)
{
    while (!m_inFlight.empty()) {
        const std::shared_ptr<Job> job = m_inFlight.front();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // While more than inFlight jobs remain, this blocks on the oldest one. Once at or
            // below that count, it commits only heads already done and stops at the first
            // unfinished job, which is left for a later call.
            if (m_inFlight.size() > inFlight)
                m_jobDone.wait(lock, [&job] { return job->done; });
            else if (!job->done)
                return true;
        }
        m_inFlight.pop_front();
        QString reason = job->reason;
        if (reason.isEmpty())
            reason = WholeFile::commit(job->part, job->path);
        if (!reason.isEmpty()) {
            // Set first, so every later write or finish returns false at once.
            m_failed = true;
            drop();
            return fail(job->path, reason);
        }
        ++m_framesWritten;
        m_bytesWritten += job->size;
    }
    return true;
}

void PngSequenceWriter::drop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waiting.clear();
    for (const std::shared_ptr<Job> &job : m_inFlight) {
        // Jobs not yet started were removed from m_waiting above under this same lock, so no
        // worker can pick them up and there is nothing to wait for.
        if (!job->started)
            continue;
        m_jobDone.wait(lock, [&job] { return job->done; });
        // Only a temporary file written without error is removed here.
        if (!job->part.isEmpty() && job->reason.isEmpty())
            WholeFile::discard(job->part);
    }
    m_inFlight.clear();
}
