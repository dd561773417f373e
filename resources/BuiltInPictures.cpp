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

QImage vehicleImage(Vehicle vehicle, int longerSide)
{
    static const char *const resources[] = {":/car.svg", ":/plane.svg", ":/train.svg",
                                            ":/boat.svg", ":/bike.svg", ":/walk.svg"};
    const QSize own = vehicleSize(vehicle);
    // Drawn from the SVG at the size asked, sharp, rather than a scaled copy.
    const QSize size = longerSide > 0 ? own.scaled(longerSide, longerSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                                      : own;
    return render(QString::fromLatin1(resources[int(vehicle)]), size, QImage::Format_ARGB32_Premultiplied);
}

QSize vehicleSize(Vehicle vehicle)
{
    static const QSize sizes[] = {QSize(47, 40), QSize(48, 48), QSize(56, 34),
                                  QSize(50, 38), QSize(46, 38), QSize(30, 44)};
    return sizes[int(vehicle)];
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
