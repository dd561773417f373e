#pragma once

#include "route/RouteLeg.h"
#include "sequence/VehicleMarker.h"

#include <QList>

#include <optional>
#include <vector>

// The markers of a plan's vehicles for one run, each made the first time a frame
// shows it: a user's picture is scaled once, not at every frame.
class VehicleMarkers
{
public:
    // vehicles: the plan's (FramePlan::vehicles()).
    explicit VehicleMarkers(const QList<RouteLeg> &vehicles);

    // The marker of vehicle index, nothing for -1 (no vehicle).
    const VehicleMarker *at(int index);

private:
    const QList<RouteLeg> &m_vehicles;
    std::vector<std::optional<VehicleMarker>> m_made;
    std::vector<bool> m_tried;
};
