#include "episodes/PteroFlying.h"

#include "episodes/detail/Approach.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(PteroFlying, field("anim", &PteroFlying::anim),
                field("position", &PteroFlying::position), field("falling", &PteroFlying::falling));

void PteroFlying::OnStart() {
    anim = Owner().GetComponent<Animator>();
    // This script decides which steps move the flyer; the animator must not
    // apply the ones it leaves out.
    if (anim) {
        anim->applyRootMotion = false;
    }
}

void PteroFlying::OnRootMotion() {
    if (!anim) {
        return;
    }
    const StateInfo state = anim->CurrentState(0);
    if (state.HasTag("TakeOff")) {
        anim->ApplyRootMotionStep();
    } else if (state.HasTag("Land")) {
        anim->applyRootMotion = false;
        if (!falling) {
            StartRoutine(episodes::detail::Approach(Owner(), position, 1.0f, 1.0f, falling));
        }
    }
}
