#include "sequence/TestPreview.h"

#include "platform/Canvas.h"
#include "platform/Services.h"
#include "route/Route.h"
#include "sequence/WaitOneSecond.h"

TestPreview::TestPreview(Route &route, Canvas &canvas, Services &services)
    : m_route(route)
    , m_canvas(canvas)
    , m_services(services)
{
}

bool TestPreview::routeReady()
{
    if (!m_route.isEmpty())
        return true;
    m_services.messageBox(QStringLiteral("Tracez un trajet avant de le tester !"), Services::Information);
    return false;
}

void TestPreview::run(const std::function<bool()> &goesOn)
{
    m_canvas.clear();
    m_services.pumpEvents();
    // Every step shown is held until the next second; a quit asked meanwhile ends
    // the preview without one more wait.
    const Route::PassHook hold = [&](int) {
        if (!goesOn())
            return false;
        WaitOneSecond(m_services);
        return true;
    };
    if (hold(0))
        m_route.replay(hold);
}
