#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <condition_variable>
#include <mutex>
#include <vector>

// A whole BMP frame encoded by two threads at once while one of them writes its file:
// the caller takes bands from the file's start, the writer writes them in order and,
// whenever the next one is not ready yet, encodes a band from the file's end rather
// than wait. A first frame of a big map then costs about half its encoding and its
// writing together, instead of the longer of the two.
class FrameBands
{
public:
    // bytes: the frame's file, sized and headed (BmpEncoder::start), which must outlive
    // this object; picture: RGB32.
    FrameBands(const QImage &picture, QByteArray &bytes);

    // The caller's share: encodes bands from the start until none is left, then waits
    // for the writer's and lets go of the picture, which its owner may then change
    // without copying it.
    void encodeFromStart();
    // The writer's: the next piece of the file, in order; empty after the last.
    QByteArrayView next();

private:
    void encode(int band);

    QImage m_picture;
    const QSize m_size;
    QByteArray &m_bytes;
    const int m_count;

    std::mutex m_mutex;
    std::condition_variable m_encoded;
    // Bands not yet taken run from m_front to m_back.
    int m_front = 0;
    int m_back;
    std::vector<char> m_ready;
    int m_readyCount = 0;
    // The first band not written yet, and where it starts in the file.
    int m_next = 0;
    qsizetype m_written = 0;
};
