// Times what the window does with a big map zoomed: repaints, a zoom step, scrolls,
// a point added while the map shows small, and a point of the route dragged, on an 8K map (7680 x 4320, a route of
// 200 points) in a view of 1600 x 900, starting fitted in it. Each is done many times;
// the median and the worst are printed.
//
//   bench_view [--quick]

#include "BenchServices.h"
#include "platform/Canvas.h"
#include "route/Route.h"
#include "widgets/CanvasView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int twipsPerPixel = 15;

// What the user sees: events handled and the window painted.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

double timedMs(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    settle();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %6.2f ms  worst %6.2f ms  (%zu times)\n", what, ms[ms.size() / 2], ms.back(),
                ms.size());
    std::fflush(stdout);
}

}

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int times = app.arguments().contains(QStringLiteral("--quick")) ? 5 : 40;
    const QSize size(7680, 4320);

    Canvas canvas(benchMap(size.width(), size.height()));
    QList<RoutePoint> list;
    Route route(list, canvas);
    addWave(route, 199, size);
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(1600, 900);
    auto *const view = new CanvasView(canvas);
    area.setWidget(view);
    area.show();
    settle();

    // The first time the map shows small, its reduced copies are made whole.
    const double firstFitMs = timedMs([view] { view->fitToView(); });
    std::printf("%dx%d in a %dx%d view, fitted at %.1f %%: the first fit, copies made, %.1f ms\n",
                size.width(), size.height(), area.viewport()->width(), area.viewport()->height(),
                view->zoom() * 100, firstFitMs);

    std::vector<double> ms;
    for (int i = 0; i < times; ++i)
        ms.push_back(timedMs([view] { view->repaint(); }));
    report("repaint, fitted", ms);

    ms.clear();
    const QPointF pointer(1000, 500);
    for (int i = 0; i < times; ++i)
        ms.push_back(timedMs([view, pointer, i] { view->zoomAt(i % 2 ? 1 / CanvasView::zoomStep : CanvasView::zoomStep, pointer); }));
    report("zoom step around the pointer, from fitted", ms);

    // A wheel's notch scrolls three lines of the bar.
    for (const double zoom : {0.5, 1.0, 4.0}) {
        view->setZoom(zoom);
        settle();
        QScrollBar *bar = area.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        settle();
        ms.clear();
        for (int i = 0; i < times; ++i)
            ms.push_back(timedMs([view] { view->repaint(); }));
        report(qPrintable(QStringLiteral("repaint at %1 %").arg(zoom * 100)), ms);
        ms.clear();
        for (int i = 0; i < times; ++i) {
            const int step = 3 * bar->singleStep() * (i % 2 ? -1 : 1);
            ms.push_back(timedMs([bar, step] { bar->setValue(bar->value() + step); }));
        }
        report(qPrintable(QStringLiteral("scroll by a notch at %1 %").arg(zoom * 100)), ms);
    }

    // A point like the route's own, then taken back, with the repaint: the copies are
    // brought up to date in the segment's area only.
    view->fitToView();
    settle();
    const QPointF last = wavePoint(198, 199, size);
    const QPointF next(2 * last.x() - wavePoint(197, 199, size).x(), wavePoint(199, 199, size).y());
    ms.clear();
    for (int i = 0; i < times; ++i) {
        ms.push_back(timedMs([&route, next] { route.addPoint(RoutePoint::at(next * twipsPerPixel, 6, Qt::red)); }));
        route.eraseLast([](int) { return true; });
        settle();
    }
    report("adding a point, fitted, with the repaint", ms);

    // A point in the middle of the route dragged a few pixels a move, as a hand does:
    // only the two segments that touch it are drawn again.
    const int dragged = 100;
    const QPointF from = wavePoint(dragged, 199, size);
    ms.clear();
    for (int i = 0; i < times; ++i) {
        const QPointF at = from + QPointF(3 * i, 2 * i);
        RoutePoint moved = list.at(dragged);
        moved.position = QPointF(qRound(at.x()), qRound(at.y()));
        ms.push_back(timedMs([&route, &view, moved] {
            route.setPoint(dragged, moved);
            view->update();
        }));
    }
    report("dragging a point, fitted, with the repaint", ms);
    return 0;
}
