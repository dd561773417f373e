#include "resources/BuiltInPictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QImage render(const QString &resource, QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QPixmap renderPixmap(const QString &resource, QSize size)
{
    return QPixmap::fromImage(render(resource, size, QImage::Format_ARGB32_Premultiplied));
}

}

namespace BuiltInPictures {

QImage canvas()
{
    // Drawn once: its text comes out a shade different as the font caches fill, and a
    // route drawn over "the built-in picture" must mean the same pixels all along.
    static const QImage picture = render(QStringLiteral(":/canvas.svg"), QSize(400, 300), QImage::Format_RGB32);
    return picture;
}

QImage vehicleImage(Vehicle vehicle)
{
    struct Drawn
    {
        const char *resource;
        QSize size;
    };
    static const Drawn drawn[] = {{":/car.svg", QSize(47, 40)},   {":/plane.svg", QSize(48, 48)},
                                  {":/train.svg", QSize(56, 34)}, {":/boat.svg", QSize(50, 38)},
                                  {":/bike.svg", QSize(46, 38)},  {":/walk.svg", QSize(30, 44)}};
    const Drawn &picture = drawn[int(vehicle)];
    return render(QString::fromLatin1(picture.resource), picture.size, QImage::Format_ARGB32_Premultiplied);
}

QImage carImage()
{
    return vehicleImage(Vehicle::Car);
}

QPixmap car()
{
    return QPixmap::fromImage(carImage());
}

QPixmap quitCross()
{
    return renderPixmap(QStringLiteral(":/quit.svg"), QSize(32, 32));
}

QPixmap questionMark()
{
    return renderPixmap(QStringLiteral(":/question.svg"), QSize(32, 32));
}

QIcon truckIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(renderPixmap(QStringLiteral(":/truck.svg"), QSize(size, size)));
    return icon;
}

QPixmap about()
{
    return renderPixmap(QStringLiteral(":/about.svg"), QSize(330, 191));
}

}
