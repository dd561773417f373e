#pragma once

#include "output/FrameWriter.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class FrameBands;

// Numbered BMP frames. The encoded frame is kept from one to the next: a step of a run
// changes a small part of a big picture, and only that part is encoded again; a frame
// like the one before is written from the same bytes. Files are written on a thread of
// their own, one after the other without a pause: the caller draws and encodes the next
// change meanwhile, and that thread puts it into the kept frame once the file before is
// written. At most one frame waits behind the one being written. A whole frame (the
// first) is written while both threads encode it.
class BmpWriter : public FrameWriter
{
public:
    // fileName: the name of the frame of that index (0 for the first) in folder.
    BmpWriter(const QString &folder, std::function<QString(qint64)> fileName);
    ~BmpWriter() override;

    // False once a frame before could not be written.
    bool write(const QImage &frame, const QRect &changed) override;
    // Room once the thread has taken the frame handed over before.
    bool hasRoom(int waitMs) override;
    void hold(bool held) override;
    // Stopped: the frame handed over but not taken yet is dropped; the one being
    // written is finished.
    bool finish(End end) override;

private:
    struct Job
    {
        QString path;
        // The change since the frame before, encoded.
        QRect area;
        QByteArray rows;
        // Set for a whole frame, encoded while it is written.
        std::shared_ptr<FrameBands> bands;
    };

    void work();
    // Puts the job in line for the thread.
    void hand(Job &&job);
    // Writes the job's file from the kept frame; the reason when it fails.
    QString writeFile(const Job &job);
    // Waits until the thread has taken the frame handed over and, when idle, until it
    // has written it too;
    // counts the files written. False once one failed.
    bool waitFor(bool idle);
    // Encodes a whole frame into fresh memory, sharing the work with the thread, which
    // writes its file meanwhile.
    void encodeWhileWriting(const QImage &frame, Job &job);

    const QString m_folder;
    const std::function<QString(qint64)> m_fileName;
    qint64 m_taken = 0;
    // The kept frame: the thread's while a job is waiting or being written.
    QByteArray m_bytes;
    QSize m_size;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_waiting;
    bool m_busy = false;
    bool m_held = false;
    bool m_finishedWhileHeld = false;
    bool m_quit = false;
    qint64 m_filesDone = 0;
    qint64 m_bytesDone = 0;
    QString m_failedPath;
    QString m_failure;
    std::thread m_thread;
};
