/*
 * Makes each vehicle's marker on first request and keeps it; the referenced list of legs must
 * outlive the cache.
 */
#include "sequence/VehicleMarkers.h"

VehicleMarkers::VehicleMarkers(const QList<RouteLeg> &vehicles)
    : m_vehicles(vehicles)
    , m_made(size_t(vehicles.size()))
    , m_tried(size_t(vehicles.size()), false)
{
}

const VehicleMarker *VehicleMarkers::at(int index)
{
    if (index < 0 || index >= int(m_made.size()))
        return nullptr;
    // The tried flag also caches legs that give no marker.
    if (!m_tried[size_t(index)]) {
        m_made[size_t(index)] = VehicleMarker::of(m_vehicles.at(index));
        m_tried[size_t(index)] = true;
    }
    return m_made[size_t(index)] ? &*m_made[size_t(index)] : nullptr;
}
