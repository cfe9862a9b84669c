/*
 * Copies the target's yaw, negated, to the local z angle each frame: a yaw of 30 gives -30.
 */
#include "rides/WheelRotation.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(WheelRotation, field("target", &WheelRotation::target));

void WheelRotation::OnUpdate() {
    if (!target) {
        return;
    }
    const float yaw = target->EulerAngles().y;
    Owner().SetLocalEulerAngles({0.0f, 0.0f, -yaw});
}
