#include "episodes/TRexRunSpeed.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(TRexRunSpeed, field("mov", &TRexRunSpeed::mov), field("anim", &TRexRunSpeed::anim));

void TRexRunSpeed::OnUpdate() {
    if (!anim) {
        return;
    }
    if (!anim->CurrentState(0).HasTag("Run")) {
        anim->speed = 1.0f;
        return;
    }
    // A waypoint index that names no speed keeps the last playback speed.
    if (mov && mov->currWaypoint >= 0 && mov->currWaypoint < static_cast<int>(mov->speed.size())) {
        anim->speed = mov->speed[size_t(mov->currWaypoint)] * 0.1f;
    }
}
