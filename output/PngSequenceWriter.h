#pragma once

#include "output/FrameWriter.h"

#include <QByteArray>
#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Numbered PNG frames, encoded on every core: frames are independent, and one core
// encodes far slower than a disk writes. A few frames at most are in flight (memory
// stays bounded whatever the size of the pictures), and they get their final names
// strictly in order, so the files there at any moment are the first frames, whole.
class PngSequenceWriter : public FrameWriter
{
public:
    // fileName: the name of the frame of that index (0 for the first) in folder.
    PngSequenceWriter(const QString &folder, std::function<QString(qint64)> fileName,
                      int threads = defaultThreads());
    ~PngSequenceWriter() override;

    bool write(const QImage &frame, const QRect &changed) override;
    bool finish(End end) override;

    static int defaultThreads();

private:
    struct Job;

    void work();
    // Gives final names to the finished frames at the head of the line, waiting until
    // at most inFlight frames are left; false when one failed.
    bool commit(size_t inFlight);
    // Drops every frame in flight, removing what they wrote.
    void drop();

    const QString m_folder;
    const std::function<QString(qint64)> m_fileName;
    const size_t m_limit;
    qint64 m_taken = 0;
    bool m_failed = false;
    // The encoded bytes of the last new picture, which a repeated frame writes again.
    std::shared_future<QByteArray> m_lastBytes;
    // In frame order; touched by the caller's thread only.
    std::deque<std::shared_ptr<Job>> m_inFlight;

    std::mutex m_mutex;
    std::condition_variable m_jobAdded;
    std::condition_variable m_jobDone;
    std::deque<std::shared_ptr<Job>> m_waiting;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};
