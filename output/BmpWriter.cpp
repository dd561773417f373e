#include "output/BmpWriter.h"

#include "output/BmpEncoder.h"
#include "platform/WholeFile.h"

#include <QImage>
#include <QtConcurrent>

#include <sys/mman.h>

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
    if (frame.size() != m_size || frame.format() != QImage::Format_RGB32) {
        m_bytes = QByteArray();
        m_bytes.resize(BmpEncoder::fileSize(frame.size()));
        adviseHugePages(m_bytes);
        BmpEncoder::encode(frame, m_bytes);
        m_size = frame.size();
    } else if (!changed.isEmpty()) {
        BmpEncoder::update(frame, changed, m_bytes);
    }
    m_inFlightPath = m_folder + QLatin1Char('/') + m_fileName(m_framesWritten);
    m_inFlight = QtConcurrent::run(&m_thread, [path = m_inFlightPath, &bytes = std::as_const(m_bytes)] {
        return WholeFile::write(path, bytes);
    });
    return true;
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
