// Writes the fuzzing seeds into the folder given: tiny BMPs of each depth and
// layout, and JPEGs baseline and progressive, all made here.

#include "HandMadePicture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

bool store(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    // A colour ramp, so that every channel and palette entry has work to do.
    QImage image(9, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 28, y * 60, 255 - x * 28));

    using Rows = HandMadePicture::Rows;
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
            && store(folder, "scans.jpg", HandMadePicture::progressiveJpeg(QSize(16, 16), 8));
    if (!written) {
        std::fprintf(stderr, "fuzz_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
