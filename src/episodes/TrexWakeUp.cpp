/*
 * Entering the volume releases the T-rex's path follower, and a routine does the rest on a timer.
 * The routine looks up each component again after a wait, so a missing part skips only its own
 * step and the later timing holds.
 */
#include "episodes/TrexWakeUp.h"

#include "episodes/detail/Parts.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "paths/MovePlayerWithWaitTime.h"

using namespace platform;
using episodes::detail::PartOf;

REGISTER_SCRIPT(TrexWakeUp, field("soundRoar", &TrexWakeUp::soundRoar),
                field("soundRun", &TrexWakeUp::soundRun), field("obj", &TrexWakeUp::obj),
                field("pteros", &TrexWakeUp::pteros), routine("WakeUp", &TrexWakeUp::WakeUp));

void TrexWakeUp::OnTriggerEnter(Collider&) {
    if (auto* mover = PartOf<MovePlayerWithWaitTime>(obj)) {
        mover->finish = false;
    } else {
        Log::Warning("TrexWakeUp on " + Owner().Path() +
                     ": obj has no MovePlayerWithWaitTime, the T-rex does not move");
    }
    StartRoutine(WakeUp());
}

Routine TrexWakeUp::WakeUp() {
    co_await Wait(4.4);
    if (auto* anim = PartOf<Animator>(obj)) {
        anim->SetBool("Roar", true);
    }
    // "Roar" stays true for half a second and is then cleared, so the animator is not left holding
    // the request.
    co_await Wait(0.5);
    if (auto* anim = PartOf<Animator>(obj)) {
        anim->SetBool("Roar", false);
    }
    if (auto* source = PartOf<AudioSource>(obj)) {
        source->clip = soundRoar;
        source->loop = false;
        source->Play();
    }
    // Only the entry for waypoint 0 changes, and an empty list is skipped. A TRexRunSpeed on this
    // follower then plays the run at 4 x 0.1 = 0.4.
    if (auto* mover = PartOf<MovePlayerWithWaitTime>(obj); mover && !mover->speed.empty()) {
        mover->speed[0] = 4.0f;
    }
    co_await Wait(0.5);
    for (const auto& ptero : pteros) {
        if (auto* mover = PartOf<MovePlayerWithWaitTime>(ptero)) {
            mover->finish = false;
        }
        if (auto* anim = PartOf<Animator>(ptero)) {
            anim->SetTrigger("Roar");
        }
        if (auto* source = PartOf<AudioSource>(ptero)) {
            source->Play();
        }
    }
    co_await Wait(3.5);
    if (auto* source = PartOf<AudioSource>(obj)) {
        source->clip = soundRun;
        // Turns looping back on, since the roar step switched it off on this same source.
        source->loop = true;
        source->Play();
    }
    // Must stay last, because the routine ends with its owner.
    SceneObject::Destroy(&Owner());
}
