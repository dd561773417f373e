/*
 * Services for benchmark runs that need no user: messages are counted and printed, dialogs answer
 * at once, and pauses do nothing. It also makes synthetic backgrounds: a plain gradient grid, and
 * a textured map built from hashed value noise with roads and villages whose layout depends only
 * on the seed. wavePoint and addWave lay a sine-shaped route across a given size.
 */
#include "BenchServices.h"

#include "route/Route.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Each message is counted and printed to stderr with its code, and the answer is Ok.
Services::Answer BenchServices::messageBox(const QString &text, MessageCode code)
{
    ++messages;
    std::fprintf(stderr, "message (%d): %s\n", int(code), qPrintable(text));
    return Answer::Ok;
}

QString BenchServices::openFileName(const OpenDialogRequest &)
{
    // An empty name, as when the dialog is cancelled.
    return QString();
}

// Gives back the starting colour unchanged.
QColor BenchServices::chooseColor(const QColor &initial, const QString &)
{
    return initial;
}

void BenchServices::pumpEvents()
{
    QCoreApplication::processEvents();
}

void BenchServices::setBusyPointer(bool)
{
}

// Whole seconds since midnight, from the local clock.
int BenchServices::secondsOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void BenchServices::nap()
{
}

// A diagonal gradient with grey grid lines every 60 pixels, from the top-left corner.
QImage benchMap(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(200, 225, 190));
    gradient.setColorAt(1, QColor(170, 200, 230));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(120, 120, 120));
    for (int x = 0; x < width; x += 60)
        painter.drawLine(x, 0, x, height);
    for (int y = 0; y < height; y += 60)
        painter.drawLine(0, y, width, y);
    return image;
}

namespace {

// A fixed integer hash, so the same input always gives the same 32-bit output.
quint32 mix(quint32 value)
{
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// A value in [0, 1) for each lattice point of each layer.
double lattice(int x, int y, quint32 layer)
{
    // Hashes x, then y mixed with the layer. Dividing by 2^32 keeps the result at least 0 and
    // below 1.
    return mix(quint32(x) * 0x9e3779b9U ^ mix(quint32(y) * 0x85ebca6bU ^ layer)) / 4294967296.0;
}

double smooth(double t)
{
    // Smoothstep: 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with zero slope at both ends, so cells
    // join without creases.
    return t * t * (3 - 2 * t);
}

// Blends the four corner values of the cell holding (x, y), weighted by the smoothed fractions
// along each axis.
double valueNoise(double x, double y, quint32 layer)
{
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = smooth(x - x0);
    const double fy = smooth(y - y0);
    const double top = lattice(x0, y0, layer) * (1 - fx) + lattice(x0 + 1, y0, layer) * fx;
    const double bottom = lattice(x0, y0 + 1, layer) * (1 - fx) + lattice(x0 + 1, y0 + 1, layer) * fx;
    return top * (1 - fy) + bottom * fy;
}

}

QImage texturedMap(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double relief = 0;
            double weight = 0.5;
            double scale = 1.0 / 320;
            // Five octaves, each at half the weight (0.5 down to 0.03125) and 2.3 times the
            // frequency. Their weights sum to 0.96875, which the division below brings close to 1.
            // Each octave uses its own layer, seed * 16 + octave.
            for (quint32 octave = 0; octave < 5; ++octave) {
                relief += weight * valueNoise(x * scale, y * scale, seed * 16 + octave);
                weight /= 2;
                scale *= 2.3;
            }
            relief /= 0.97;
            // A per-pixel offset from -6 to 6, added to all three channels.
            const int grain = int(mix(quint32(y * width + x) ^ seed) % 13) - 6;
            int r, g, b;
            // Below 0.36 is water, darker with depth. At relief 0.18, depth is 0.5, giving r 115,
            // g 165, b 210. Up to 0.62 is lowland, and above that is upland, whose shading stops
            // changing from 0.92 on.
            if (relief < 0.36) {
                const double depth = (0.36 - relief) / 0.36;
                r = int(150 - 70 * depth);
                g = int(195 - 60 * depth);
                b = int(225 - 30 * depth);
            } else if (relief < 0.62) {
                const double t = (relief - 0.36) / 0.26;
                r = int(175 + 40 * t);
                g = int(205 - 10 * t);
                b = int(150 - 20 * t);
            } else {
                const double t = std::min(1.0, (relief - 0.62) / 0.3);
                r = int(215 - 40 * t);
                g = int(195 - 55 * t);
                b = int(130 - 30 * t);
            }
            // Contour lines every 0.04 of relief on land.
            if (relief >= 0.36 && std::fmod(relief, 0.04) < 0.0025) {
                r -= 40;
                g -= 45;
                b -= 50;
            }
            line[x] = qRgb(std::clamp(r + grain, 0, 255), std::clamp(g + grain, 0, 255),
                           std::clamp(b + grain, 0, 255));
        }
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 120, 150), 1));
    for (int x = 0; x < width; x += 240)
        painter.drawLine(x, 0, x, height);
    for (int y = 0; y < height; y += 240)
        painter.drawLine(0, y, width, y);
    // A small generator driven by mix, so the roads and villages depend only on the seed.
    quint32 state = mix(seed ^ 0x5eed);
    const auto next = [&state](int range) {
        state = mix(state + 0x9e3779b9U);
        return int(state % quint32(range));
    };
    // For 1920 by 1080 pixels, 2073600 / 200000 is 10, so 22 roads.
    const int roads = 12 + width * height / 200000;
    for (int i = 0; i < roads; ++i) {
        QPainterPath road(QPointF(next(width), next(height)));
        for (int j = 0; j < 4; ++j)
            road.cubicTo(next(width), next(height), next(width), next(height), next(width), next(height));
        // Every fourth road is major: wider, with a yellow centre. Each road is drawn as a brown
        // casing first, then a lighter centre on top.
        const bool major = i % 4 == 0;
        painter.setPen(QPen(QColor(110, 90, 70), major ? 6 : 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(road);
        painter.setPen(QPen(major ? QColor(250, 210, 90) : QColor(255, 255, 245), major ? 4 : 2,
                            Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(road);
    }
    // Villages: clusters of small houses.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(160, 70, 60));
    // Twice as many villages as roads, each with 12 houses of 3 to 7 pixels, scattered within 30
    // pixels of the centre.
    for (int i = 0; i < roads * 2; ++i) {
        const int cx = next(width);
        const int cy = next(height);
        for (int j = 0; j < 12; ++j)
            painter.drawRect(cx + next(60) - 30, cy + next(60) - 30, 3 + next(5), 3 + next(5));
    }
    return image;
}

QPointF wavePoint(int i, int points, const QSize &size)
{
    // Spreads the points evenly from 40 to width - 40. max(1, ...) keeps one point from dividing
    // by zero. For 800 by 600 and 11 points, point 5 gets x 400 and y 300 + sin(3.5) * 200, which
    // rounds to 230.
    const double x = 40 + i * (size.width() - 80.0) / std::max(1, points - 1);
    const double y = size.height() / 2.0 + std::sin(i * 0.7) * size.height() / 3.0;
    return QPointF(std::round(x), std::round(y));
}

void addWave(Route &route, int points, const QSize &size)
{
    // Converts the pixel positions to twips at 15 per pixel; each point is added with width 6, in
    // red.
    constexpr int twipsPerPixel = 15;
    for (int i = 0; i < points; ++i)
        route.addPoint(RoutePoint::at(wavePoint(i, points, size) * twipsPerPixel, 6, Qt::red));
}
