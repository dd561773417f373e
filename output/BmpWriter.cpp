#include "output/BmpWriter.h"

#include "output/BmpEncoder.h"
#include "platform/WholeFile.h"

#include <QImage>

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

void BmpWriter::update(const QImage &picture, const QRect &changed)
{
    if (picture.size() != m_size || picture.format() != QImage::Format_RGB32) {
        m_bytes = QByteArray();
        m_bytes.resize(BmpEncoder::fileSize(picture.size()));
        adviseHugePages(m_bytes);
        BmpEncoder::encode(picture, m_bytes);
        m_size = picture.size();
    } else if (!changed.isEmpty()) {
        BmpEncoder::update(picture, changed, m_bytes);
    }
}

QString BmpWriter::write(const QString &path) const
{
    return WholeFile::write(path, m_bytes);
}
