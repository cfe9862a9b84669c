/*
 * Plays the crash and stamps the time as a collision begins. Updates then start the beep once the
 * delay has passed, and again each time it falls silent, until the end of contact clears the flag.
 */
#include "rides/Collisions.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(Collisions, field("crash", &Collisions::crash), field("beep", &Collisions::beep),
                field("collided", &Collisions::collided), field("timer", &Collisions::timer));

void Collisions::OnCollisionEnter(const Collision& /*collision*/) {
    if (crash) {
        crash->Play();
    }
    collided = true;
    timer = Time::Seconds();
}

void Collisions::OnCollisionExit(const Collision& /*collision*/) {
    collided = false;
}

void Collisions::OnUpdate() {
    if (collided && Time::Seconds() - timer > kBeepAfter && beep && !beep->IsPlaying()) {
        beep->Play();
    }
}
