/*
 * Flies a loop of points while facing a separate object, by giving the shared follower a facing of
 * its own. OnUpdate moves at the speed stored by the frame before, then stores the one for the
 * next frame through LegSpeed. Nothing changes while start is false or the current point is
 * missing.
 */
#include "paths/WalkForwardPteroAirplane.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "paths/detail/Motion.h"

using namespace platform;
using namespace paths::detail;

REGISTER_SCRIPT(
    WalkForwardPteroAirplane, field("start", &WalkForwardPteroAirplane::start),
    field("speed", &WalkForwardPteroAirplane::speed), field("s1", &WalkForwardPteroAirplane::s1),
    field("s2", &WalkForwardPteroAirplane::s2), field("s3", &WalkForwardPteroAirplane::s3),
    field("s4", &WalkForwardPteroAirplane::s4), field("s5", &WalkForwardPteroAirplane::s5),
    field("s6", &WalkForwardPteroAirplane::s6), field("s7", &WalkForwardPteroAirplane::s7),
    field("player", &WalkForwardPteroAirplane::player),
    field("Target", &WalkForwardPteroAirplane::Target), field("t", &WalkForwardPteroAirplane::t),
    field("RotationSpeed", &WalkForwardPteroAirplane::RotationSpeed),
    field("_lookRotation", &WalkForwardPteroAirplane::_lookRotation),
    field("_direction", &WalkForwardPteroAirplane::_direction));

// The fields do not follow the order of the points: index 0 takes s2 and index 1 takes s1.
float WalkForwardPteroAirplane::LegSpeed(int index) const {
    switch (index) {
        case 0:
            return s2;
        case 1:
            return s1;
        case 2:
            return s3;
        default:
            return s7;
    }
}

void WalkForwardPteroAirplane::OnUpdate() {
    if (!start) {
        return;
    }
    SceneObject* target = RoutePoint(Target, t);
    if (!target) {
        return;
    }
    const float dt = Time::Delta();
    // A flyer that watches the rider as it circles: it faces the player from
    // where it is (along its route when there is no player to face).
    const glm::vec3 toPlayer = player ? player->Position() - Owner().Position() : glm::vec3(0.0f);
    FollowLoop(Owner(), target->Position(), player ? &toPlayer : nullptr, dt * RotationSpeed,
               speed * dt, Target.size(), t, _direction, _lookRotation);
    // Read after FollowLoop, which may have advanced t: reaching point 0 of three makes t 1 and
    // the next frame flies at s1. The first frame flown uses the speed already in the field.
    speed = LegSpeed(t);
}
