/*
 * Reads a user's vehicle picture with its transparency into premultiplied ARGB, scaled down when
 * its longer side exceeds RouteLeg::maxVehicleSize.
 */
#include "route/VehiclePicture.h"

#include "platform/SystemError.h"
#include "route/PictureLoader.h"
#include "route/RouteLeg.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

std::optional<QImage> VehiclePicture::read(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // errno is read right after the failed open, before other calls can change it.
        if (why)
            *why = SystemError::text(errno);
        return std::nullopt;
    }
    const auto picture = PictureLoader::readWithTransparency(file, why);
    if (!picture)
        return std::nullopt;
    QImage kept = picture->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int longer = std::max(kept.width(), kept.height());
    if (longer > RouteLeg::maxVehicleSize)
        kept = kept.scaled(kept.size() * double(RouteLeg::maxVehicleSize) / longer, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    return kept;
}
