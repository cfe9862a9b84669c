/*
 * Hands a ride's events to its dinosaurs one after another. FireMarkedEvent turns the marker on an
 * entering collider into a trigger name, and SetAnimatorState fires that on the animator at index
 * eventSatate, then advances the index. The marker's kind thus picks the trigger, while the number
 * of events before it picks the dinosaur.
 */
#include "rides/RideEvents.h"

#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "rides/RideEventTrigger.h"
#include "paths/WalkForward.h"

using namespace platform;

REGISTER_SCRIPT(RideEvents, field("eventSatate", &RideEvents::eventSatate),
                field("animators", &RideEvents::animators),
                method("OnRideStart", &RideEvents::OnRideStart),
                method("SetAnimatorState", &RideEvents::SetAnimatorState),
                method("SetAnimatorIdle", &RideEvents::SetAnimatorIdle));

void RideEvents::OnStart() {
    OnRideStart();
}

void RideEvents::OnRideStart() {
    SetAnimatorIdle();
    eventSatate = 0;
}

void RideEvents::SetAnimatorIdle() {
    for (auto& animator : animators) {
        if (animator) {
            animator->SetTrigger("Idle");
        }
    }
}

void RideEvents::SetAnimatorState(std::string rideEventKey) {
    // With three animators, indices 0 to 2 are served; a fourth event finds 3 and is dropped.
    if (eventSatate < 0 || eventSatate >= static_cast<int>(animators.size())) {
        return;
    }
    if (auto& animator = animators[static_cast<size_t>(eventSatate)]) {
        animator->SetTrigger(rideEventKey);
    }
    // Advances past an empty slot too, so later events keep their dinosaurs.
    ++eventSatate;
}

void RideEvents::FireMarkedEvent(const Collider& other, WalkForward* pterosaur,
                                 const char* secondKey, const char* thirdKey) {
    const auto* marker = other.Owner().GetComponent<RideEventTrigger>();
    if (!marker) {
        return;
    }
    const char* key = nullptr;
    switch (marker->rideEventsCount) {
        case RideEventsCount::firstEvent:
            SetAnimatorState("Fly");
            // The launch does not depend on the index: it happens even when the animators are used
            // up.
            if (pterosaur) {
                pterosaur->speed = kTakeOffSpeed;
            }
            return;
        case RideEventsCount::secondEvent:
            key = secondKey;
            break;
        case RideEventsCount::thirdEvent:
            key = thirdKey;
            break;
    }
    if (key) {
        SetAnimatorState(key);
    }
}
