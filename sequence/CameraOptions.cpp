#include "sequence/CameraOptions.h"

#include "platform/ColorValue.h"
#include "sequence/OptionReader.h"

#include <QRegularExpression>

namespace {

const OptionReader::Named<CameraOptions::Mode> modes[] = {
    {CameraOptions::Mode::Whole, "whole"},
    {CameraOptions::Mode::Route, "route"},
    {CameraOptions::Mode::Follow, "follow"},
};

const QString pictureSize = QStringLiteral("map");

}

std::optional<QSize> CameraOptions::sizeFromText(const QString &text)
{
    if (text == pictureSize)
        return QSize();
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{1,3})x([1-9][0-9]{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    const auto inRange = [](int side) { return side >= minSide && side <= maxSide; };
    if (!inRange(size.width()) || !inRange(size.height()))
        return std::nullopt;
    return size;
}

QString CameraOptions::sizeText(const QSize &size)
{
    if (size.isEmpty())
        return pictureSize;
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

std::optional<CameraOptions> CameraOptions::fromJson(const QJsonObject &object, const QString &prefix,
                                                     QString *error)
{
    CameraOptions options;
    OptionReader read(object, prefix, error);
    const QJsonValue size = read.value("size");
    if (!size.isUndefined()) {
        const std::optional<QSize> parsed = sizeFromText(size.toString());
        if (parsed)
            options.size = *parsed;
        else
            read.fail("size", QStringLiteral("valoir \"map\" ou une taille comme \"1920x1080\", "
                                             "chaque côté de %1 à %2")
                                      .arg(minSide).arg(maxSide));
    }
    read.choice("mode", modes, options.mode);
    read.number("zoom", minZoom, maxZoom, options.zoom);
    read.boolean("overview", options.overview);
    read.number("ease", 0, maxSeconds, options.ease);
    read.number("smoothing", 0, maxSeconds, options.smoothing);
    int background = 0;
    read.integer("background", 0, 0xFFFFFF, background);
    options.background = ColorValue::toColor(background).rgb();
    if (!read.ok())
        return std::nullopt;
    return options;
}

QJsonObject CameraOptions::toJson() const
{
    return QJsonObject{
        {QStringLiteral("size"), sizeText(size)},
        {QStringLiteral("mode"), OptionReader::nameOf(modes, mode)},
        {QStringLiteral("zoom"), zoom},
        {QStringLiteral("overview"), overview},
        {QStringLiteral("ease"), ease},
        {QStringLiteral("smoothing"), smoothing},
        {QStringLiteral("background"), int(ColorValue::fromColor(QColor(background)))},
    };
}

bool CameraOptions::operator==(const CameraOptions &other) const
{
    return size == other.size && mode == other.mode && zoom == other.zoom
            && overview == other.overview && ease == other.ease && smoothing == other.smoothing
            && background == other.background;
}
