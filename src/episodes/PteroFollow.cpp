/*
 * Reacts to whatever collider enters, since the argument is ignored, and does nothing when `ptero`
 * yields no WalkForwardPteroAirplane.
 */
#include "episodes/PteroFollow.h"

#include "episodes/detail/Parts.h"
#include "platform/core/Registry.h"
#include "paths/WalkForwardPteroAirplane.h"

using namespace platform;

REGISTER_SCRIPT(PteroFollow, field("ptero", &PteroFollow::ptero),
                field("changeWaypoint", &PteroFollow::changeWaypoint),
                field("waypoint", &PteroFollow::waypoint));

void PteroFollow::OnTriggerEnter(Collider&) {
    auto* flyer = episodes::detail::PartOf<WalkForwardPteroAirplane>(ptero);
    if (!flyer) {
        return;
    }
    if (changeWaypoint) {
        // Only the route index changes on this branch; `start` keeps its value.
        flyer->t = waypoint;
    } else {
        flyer->start = true;
    }
}
