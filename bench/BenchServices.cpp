#include "BenchServices.h"

#include "route/Route.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>

int BenchServices::messageBox(const QString &text, int code)
{
    ++messages;
    std::fprintf(stderr, "message (%d): %s\n", code, qPrintable(text));
    return Ok;
}

QString BenchServices::openFileName(const OpenDialogRequest &)
{
    return QString();
}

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

int BenchServices::secondsOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void BenchServices::nap()
{
}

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

QPointF wavePoint(int i, int points, const QSize &size)
{
    const double x = 40 + i * (size.width() - 80.0) / std::max(1, points - 1);
    const double y = size.height() / 2.0 + std::sin(i * 0.7) * size.height() / 3.0;
    return QPointF(std::round(x), std::round(y));
}

void addWave(Route &route, int points, const QSize &size)
{
    constexpr int twipsPerPixel = 15;
    for (int i = 0; i < points; ++i)
        route.addPoint(wavePoint(i, points, size) * twipsPerPixel, QStringLiteral("6"), 255);
}
