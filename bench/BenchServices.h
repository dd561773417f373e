#pragma once

#include "widgets/Services.h"

class QPointF;
class QSize;
class Route;

// Services without a user: every question is answered OK, and every message is
// printed, since a benchmark run must not meet any.
class BenchServices : public Services
{
public:
    int messages = 0;

    Answer messageBox(const QString &text, MessageCode code) override;
    QString openFileName(const OpenDialogRequest &request) override;
    QColor chooseColor(const QColor &initial, const QString &title) override;
    void pumpEvents() override;
    void setBusyPointer(bool busy) override;
    int secondsOfDay() override;
    void nap() override;
};

// A map-like picture: a gradient with a grid, so the frames are not uniform.
QImage benchMap(int width, int height);
// A map with the texture of a real one, the same for the same seed: relief in value
// noise over land and water, fine grain, roads and a graticule. Encoders find in it the
// work a scanned or rendered map gives them, which a plain gradient spares them.
QImage texturedMap(int width, int height, quint32 seed);

// Points of width 6 in a wave across a picture of that size; wavePoint is the pixel of
// point i of such a wave.
void addWave(Route &route, int points, const QSize &size);
QPointF wavePoint(int i, int points, const QSize &size);
