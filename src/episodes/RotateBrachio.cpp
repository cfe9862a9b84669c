/*
 * An entry by any collider fires the turn, switches root motion on and starts the timer that
 * switches it off.
 */
#include "episodes/RotateBrachio.h"

#include "episodes/detail/Parts.h"
#include "platform/animation/Animator.h"
#include "platform/core/Registry.h"

using namespace platform;
using episodes::detail::PartOf;

REGISTER_SCRIPT(RotateBrachio, field("brachioToRotate", &RotateBrachio::brachioToRotate),
                routine("StopRootMotion", &RotateBrachio::StopRootMotion));

void RotateBrachio::OnTriggerEnter(Collider&) {
    auto* anim = PartOf<Animator>(brachioToRotate);
    if (!anim) {
        return;
    }
    anim->SetTrigger("Rotate");
    anim->applyRootMotion = true;
    StartRoutine(StopRootMotion());
}

Routine RotateBrachio::StopRootMotion() {
    co_await Wait(40.0);
    // Fetched again rather than kept from the entry, since the animal may be gone after the wait.
    if (auto* anim = PartOf<Animator>(brachioToRotate)) {
        anim->applyRootMotion = false;
    }
}
