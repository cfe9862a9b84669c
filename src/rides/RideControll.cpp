/*
 * Starts a ride's animation and derives everything else from its length: StartRide adds that
 * length to the scaled clock for Running to compare against, and hands the same length to
 * RemoveMusic as its delay.
 */
#include "rides/RideControll.h"

#include "settings/PlayRecord.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(RideControll, field("locked", &RideControll::locked),
                field("Anim", &RideControll::Anim), field("Muza", &RideControll::Muza),
                field("time", &RideControll::time), method("StartRide", &RideControll::StartRide));

void RideControll::StartRide() {
    if (locked) {
        return;
    }
    // Set before the object is looked at, so a call that finds nothing to play still uses up the
    // one start.
    locked = true;
    if (!Anim) {
        return;  // nothing to ride: the music stays off too
    }
    if (auto* animator = Anim->GetComponent<Animator>()) {
        animator->SetEnabled(true);
        time = animator->CurrentState(0).length;
    } else if (auto* player = Anim->GetComponent<ClipPlayer>(); player && player->DefaultClip()) {
        player->Play();
        time = player->DefaultClip()->Length();
    } else {
        return;
    }
    // Started at 12.5 s with a 90 s animation, the ride runs until 102.5.
    endsAt_ = Time::SecondsPrecise() + time;
    if (Muza) {
        Muza->SetActive(true);
        StartRoutine(RemoveMusic(time));
    }
}

void RideControll::OnDisable() {
    // Counted as the rider leaves, not at the ride's end: a ride allocates
    // nothing while it runs.
    if (locked && !Running()) {
        zentik::PlayRecord::Finished();
    }
}

bool RideControll::Running() const {
    return locked && Time::SecondsPrecise() < endsAt_;
}

Routine RideControll::RemoveMusic(float after) {
    co_await Wait(after);
    // The music may have gone during the wait, so the reference is tested again.
    if (Muza) {
        SceneObject::Destroy(Muza.Get());
    }
}
