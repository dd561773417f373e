/*
 * Reads, writes and compares the camera options kept under animation.camera. fromJson reads each
 * key through an OptionReader: the frame size is parsed from text, the zoom is a number or "auto",
 * and the automatic zoom's object goes through a second reader whose outcome is folded back into
 * the first. toJson writes the same forms back. sizeText and sizeFromText convert between a size
 * and its text, an empty size standing for the picture's own.
 */
#include "sequence/CameraOptions.h"

#include "platform/ColorValue.h"
#include "sequence/OptionReader.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const OptionReader::Named<CameraOptions::Mode> modes[] = {
    {CameraOptions::Mode::Whole, "whole"},
    {CameraOptions::Mode::Route, "route"},
    {CameraOptions::Mode::Follow, "follow"},
};

const QString pictureSize = QStringLiteral("map");
const QString automatic = QStringLiteral("auto");
const QString autoZoomKey = QStringLiteral("autoZoom");

// The automatic zoom's object, read at prefix.autoZoom; low above high refused.
void readAutoZoom(OptionReader &read, const QString &prefix, QString *error, CameraOptions::AutoZoom &autoZoom)
{
    const QJsonValue value = read.value("autoZoom");
    if (value.isUndefined())
        return;
    if (!value.isObject()) {
        read.fail("autoZoom", QStringLiteral("être un objet"));
        return;
    }
    // The inner reader's prefix makes its errors name keys such as animation.camera.autoZoom.min.
    OptionReader inner(value.toObject(), prefix + QLatin1Char('.') + autoZoomKey, error);
    inner.number("min", CameraOptions::minZoom, CameraOptions::maxZoom, autoZoom.low);
    inner.number("max", CameraOptions::minZoom, CameraOptions::maxZoom, autoZoom.high);
    inner.number("screenSpeed", CameraOptions::minScreenSpeed, CameraOptions::maxScreenSpeed,
                 autoZoom.screenSpeed);
    // The order is checked only once both bounds have read; min 3 with max 2 is refused on min.
    if (inner.ok() && autoZoom.low > autoZoom.high)
        inner.fail("min", QStringLiteral("être au plus égale à « max »"));
    read.include(inner);
}

}

std::optional<QSize> CameraOptions::sizeFromText(const QString &text)
{
    if (text == pictureSize)
        return QSize();
    // Each side has two to four digits with no leading zero, so "16x9" fails here, and "9999x100"
    // passes the pattern but fails the range check of 16 to 8192.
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
    // An empty size writes "map", which sizeFromText reads back as an empty size.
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
        // A non-string value gives empty text, which matches neither form and is refused.
        const std::optional<QSize> parsed = sizeFromText(size.toString());
        if (parsed)
            options.size = *parsed;
        else
            read.fail("size", QStringLiteral("valoir \"map\" ou une taille comme \"1920x1080\", "
                                             "chaque côté de %1 à %2")
                                      .arg(minSide).arg(maxSide));
    }
    read.choice("mode", modes, options.mode);
    const QJsonValue zoom = read.value("zoom");
    // Only the exact text "auto" turns on the automatic zoom; zoom then keeps its value but is
    // written back as "auto".
    if (zoom.toString() == automatic) {
        options.automaticZoom = true;
    } else if (!zoom.isUndefined() && !zoom.isDouble()) {
        // The bounds are written in French form, 0,05 and 8, to match the French message.
        const QLocale french(QLocale::French);
        read.fail("zoom", QStringLiteral("valoir \"auto\" ou être un nombre de %1 à %2")
                                  .arg(french.toString(minZoom), french.toString(maxZoom)));
    } else {
        read.number("zoom", minZoom, maxZoom, options.zoom);
    }
    readAutoZoom(read, prefix, error, options.autoZoom);
    read.boolean("overview", options.overview);
    read.number("ease", 0, maxSeconds, options.ease);
    read.number("smoothing", 0, maxSeconds, options.smoothing);
    // Starts at 0, so a missing key gives the colour value 0.
    int background = 0;
    read.integer("background", 0, 0xFFFFFF, background);
    options.background = ColorValue::toColor(background).rgb();
    if (!read.ok())
        return std::nullopt;
    return options;
}

QJsonObject CameraOptions::toJson() const
{
    QJsonObject json{
        {QStringLiteral("size"), sizeText(size)},
        {QStringLiteral("mode"), OptionReader::nameOf(modes, mode)},
        {QStringLiteral("zoom"), automaticZoom ? QJsonValue(automatic) : QJsonValue(zoom)},
        {QStringLiteral("overview"), overview},
        {QStringLiteral("ease"), ease},
        {QStringLiteral("smoothing"), smoothing},
        {QStringLiteral("background"), int(ColorValue::fromColor(QColor(background)))},
    };
    // The automatic zoom's object is left out while it equals the defaults, which readAutoZoom
    // then keeps on reading.
    if (!(autoZoom == AutoZoom()))
        json.insert(autoZoomKey, QJsonObject{{QStringLiteral("min"), autoZoom.low},
                                             {QStringLiteral("max"), autoZoom.high},
                                             {QStringLiteral("screenSpeed"), autoZoom.screenSpeed}});
    return json;
}

bool CameraOptions::AutoZoom::operator==(const AutoZoom &other) const
{
    return low == other.low && high == other.high && screenSpeed == other.screenSpeed;
}

bool CameraOptions::operator==(const CameraOptions &other) const
{
    // zoom is compared even when automaticZoom is set, so two automatic cameras with different
    // stored zooms differ.
    return size == other.size && mode == other.mode && zoom == other.zoom
            && automaticZoom == other.automaticZoom && autoZoom == other.autoZoom
            && overview == other.overview && ease == other.ease && smoothing == other.smoothing
            && background == other.background;
}
