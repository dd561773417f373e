// Writes the fuzzing seeds into the folder given, one folder per target: tiny BMPs of
// each depth and layout and JPEGs baseline and progressive in "picture", GPX tracks in
// "gpx", route files in "route", all made here.

#include "HandMadePicture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Writes the seed inputs for the three fuzz targets into the subfolders "picture", "gpx" and
// "route" of the folder named on the command line. main makes the folders and draws a small colour
// ramp. It encodes the ramp through HandMadePicture as BMPs of several depths and row orders and
// as JPEGs, then writes hand-made GPX and route texts. store reports success only when every byte
// was written. The chain of stores stops at the first failure, and main then returns 1.
bool store(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    // WriteOnly on a QFile truncates a seed of the same name left from an earlier run; a short
    // write counts as a failure.
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

int main(int argc, char *argv[])
{
    // Set before the application is made, so that it starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Exactly one argument, the seeds folder; anything else returns 2, kept apart from the 1 of a
    // failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QDir seeds(QString::fromLocal8Bit(argv[1]));
    // mkpath succeeds when the folder already exists; a folder it cannot make shows up later as a
    // failed store.
    for (const char *name : {"picture", "gpx", "route"})
        seeds.mkpath(QLatin1String(name));
    const QDir folder(seeds.filePath(QStringLiteral("picture")));
    const QDir tracks(seeds.filePath(QStringLiteral("gpx")));
    const QDir routes(seeds.filePath(QStringLiteral("route")));

    // A colour ramp, so that every channel and palette entry has work to do.
    QImage image(9, 5, QImage::Format_RGB32);
    // x runs 0 to 8, so red goes 0 to 224 and blue 255 down to 31; y runs 0 to 4, so green goes 0
    // to 240, each within a byte.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 28, y * 60, 255 - x * 28));

    using Rows = HandMadePicture::Rows;
    // Each store runs only if all before it succeeded. The bitfield masks split 16 bits as 5, 6
    // and 5 and 32 bits as 8, 8 and 8. The texts mix time zones, fractional seconds, points
    // without time, an exponent latitude and an unknown key.
    const bool written = store(folder, "1.bmp", HandMadePicture::bmp(image, 1))
            && store(folder, "8.bmp", HandMadePicture::bmp(image, 8))
            && store(folder, "24.bmp", HandMadePicture::bmp(image, 24))
            && store(folder, "32.bmp", HandMadePicture::bmp(image, 32))
            && store(folder, "24-top-down.bmp", HandMadePicture::bmp(image, 24, Rows::TopDown))
            && store(folder, "16-bitfields.bmp",
                     HandMadePicture::bitfieldsBmp(image, 16, 0xf800, 0x07e0, 0x001f))
            && store(folder, "32-bitfields.bmp",
                     HandMadePicture::bitfieldsBmp(image, 32, 0xff0000, 0x00ff00, 0x0000ff))
            && store(folder, "baseline.jpg", HandMadePicture::jpeg(image, false))
            && store(folder, "progressive.jpg", HandMadePicture::jpeg(image, true))
            && store(folder, "scans.jpg", HandMadePicture::progressiveJpeg(QSize(16, 16), 8))
            && store(tracks, "track.gpx", R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">
<metadata><time>2024-05-01T09:00:00Z</time></metadata>
<trk><name>a</name><trkseg>
<trkpt lat="48.3904" lon="-4.4861"><ele>12</ele><time>2024-05-01T09:30:00Z</time></trkpt>
<trkpt lat="48.3910" lon="-4.4850"><time>2024-05-01T11:30:05.5+02:00</time><extensions><x/></extensions></trkpt>
</trkseg><trkseg><trkpt lat="-85.1" lon="180"/></trkseg></trk></gpx>
)")
            && store(tracks, "route.gpx", R"(<gpx><rte><rtept lat="1e1" lon="-2"><time>2024-05-01T09:30</time></rtept>)"
                                          R"(<rtept lat="11" lon="21"/></rte></gpx>)")
            && store(routes, "full.trajet", R"({"format": "corvelin-trajet", "version": 1, "picture": "carte.bmp",
    "georef": {"projection": "mercator", "points": [{"x": 812.5, "y": 240, "lat": 48.3904, "lon": -4.4861},
        {"x": 10, "y": 20, "lat": 48.5, "lon": -4.6}, {"x": 300, "y": 20, "lat": 48.5, "lon": -4.2}]},
    "points": ["1500,2250,4,16711680", "-30,0,99,0"],
    "times": ["2024-05-01T09:30:00Z", "2024-05-01T09:30:00.250+02:00"],
    "prefix": "Vol", "start": -9, "frames": 99, "width": 12, "color": 255,
    "animation": {"growth": "smooth", "pace": "speed", "holdStart": 2, "marker": "car", "fps": 50,
                  "output": "png"}, "note": [1, {"a": null}]})")
            && store(routes, "lonlat.trajet", R"({"format":"corvelin-trajet","version":1,"points":[],)"
                                              R"("georef":{"projection":"lonlat","points":[{"x":0,"y":0,"lat":0,"lon":0},)"
                                              R"({"x":9,"y":0,"lat":0,"lon":1}]}})");
    // argv[1] is printed as given, not the path QDir made of it.
    if (!written) {
        std::fprintf(stderr, "fuzz_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
