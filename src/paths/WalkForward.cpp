/*
 * Runs one frame of the shared loop follower, with the index, direction and facing kept in the
 * object's own fields; an empty route or missing point leaves the object untouched.
 */
#include "paths/WalkForward.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "paths/detail/Motion.h"

using namespace platform;
using namespace paths::detail;

REGISTER_SCRIPT(WalkForward, field("speed", &WalkForward::speed),
                field("Target", &WalkForward::Target), field("t", &WalkForward::t),
                field("RotationSpeed", &WalkForward::RotationSpeed),
                field("_lookRotation", &WalkForward::_lookRotation),
                field("_direction", &WalkForward::_direction));

void WalkForward::OnUpdate() {
    SceneObject* target = RoutePoint(Target, t);
    if (!target) {
        return;
    }
    const float dt = Time::Delta();
    // With a null facing it turns along its travel; RotationSpeed 5 at 0.02 s makes a tenth of the
    // remaining turn.
    FollowLoop(Owner(), target->Position(), nullptr, dt * RotationSpeed, speed * dt, Target.size(),
               t, _direction, _lookRotation);
}
