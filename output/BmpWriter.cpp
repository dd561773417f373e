#include "output/BmpWriter.h"

#include "output/BmpEncoder.h"
#include "output/WholeFile.h"

#include <QImage>

void BmpWriter::update(const QImage &picture, const QRect &changed)
{
    if (picture.size() != m_size || picture.format() != QImage::Format_RGB32) {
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
