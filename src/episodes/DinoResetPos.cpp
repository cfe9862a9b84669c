/*
 * Returns an object to its spot by one of two paths, chosen once at start by whether an animator
 * exists. With one, the root motion callback watches for the "Reset" tag; without one, the frame
 * update counts `timer` down.
 */
#include "episodes/DinoResetPos.h"

#include "episodes/detail/Approach.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(DinoResetPos, field("anim", &DinoResetPos::anim),
                field("position", &DinoResetPos::position),
                field("ifRootMotion", &DinoResetPos::ifRootMotion),
                field("timer", &DinoResetPos::timer), field("maxTime", &DinoResetPos::maxTime),
                field("hasNoAnim", &DinoResetPos::hasNoAnim),
                field("resetting", &DinoResetPos::resetting));

void DinoResetPos::OnStart() {
    anim = Owner().GetComponent<Animator>();
    if (!anim) {
        hasNoAnim = true;
        // The scene's `timer` value is both the first delay and the period, so it is saved before
        // counting changes it.
        maxTime = timer;
        return;
    }
    // Root motion moves the object only where this script applies it.
    anim->applyRootMotion = false;
}

void DinoResetPos::OnRootMotion() {
    if (!anim) {
        return;
    }
    if (ifRootMotion) {
        anim->ApplyRootMotionStep();
    }
    // `resetting` keeps a state that lasts many frames from starting a glide on each.
    if (anim->CurrentState(0).HasTag("Reset") && !resetting) {
        StartRoutine(episodes::detail::Approach(Owner(), position, 2.0f, 0.5f, resetting));
    }
}

void DinoResetPos::OnUpdate() {
    if (!hasNoAnim) {
        return;
    }
    // Tested before subtracting, with the overshoot dropped: a period of 1 s at 0.4 s frames
    // glides every third frame, 1.2 s apart.
    if (timer <= 0.0f) {
        StartRoutine(episodes::detail::Approach(Owner(), position, 2.0f, 0.5f, resetting));
        timer = maxTime;
    }
    timer -= Time::Delta();
}
