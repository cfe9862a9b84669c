/*
 * Stamps the time when a collision begins and raises a flag that its end clears. While the flag is
 * up, each update past the threshold plays the beep whenever it has fallen silent.
 */
#include "rides/CollisionStay.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(CollisionStay, field("beep", &CollisionStay::beep),
                field("StartTime", &CollisionStay::StartTime),
                field("CollidCheck", &CollisionStay::CollidCheck));

void CollisionStay::OnCollisionEnter(const Collision& /*collision*/) {
    CollidCheck = true;
    StartTime = Time::Seconds();
}

void CollisionStay::OnCollisionExit(const Collision& /*collision*/) {
    CollidCheck = false;
}

void CollisionStay::OnUpdate() {
    if (CollidCheck && Time::Seconds() - StartTime >= kBeepAfter && beep && !beep->IsPlaying()) {
        beep->Play();
    }
}
