#pragma once

#include <functional>

class Canvas;
class Route;
class Services;

// The "Test" command: redraws the route over the background at one segment per
// second, pausing where a generation run writes its frames. It writes nothing.
class TestPreview
{
public:
    TestPreview(Route &route, Canvas &canvas, Services &services);

    // Shows the notice and returns false when there is no route to preview.
    bool routeReady();
    // goesOn is asked after each step; false ends the preview there.
    void run(const std::function<bool()> &goesOn);

private:
    Route &m_route;
    Canvas &m_canvas;
    Services &m_services;
};
