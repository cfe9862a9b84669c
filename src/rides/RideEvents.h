#pragma once
// The events of a ride, on its moving object: each marker the object meets
// along the track fires one event, and each event goes to the next dinosaur
// of `animators`, in list order, whatever its kind. The per-ride subclasses
// say which trigger each kind of marker sends.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "rides/RideEventsCount.h"

namespace platform {
class Collider;
}
class WalkForward;

class RideEvents : public platform::Script {
  public:
    // Index of the next animation controller to receive an event.
    int eventSatate = 0;
    // The ride's dinosaurs, in the order in which they act.
    std::vector<platform::Ref<platform::Animator>> animators;

    // A body entered the ride object's trigger volume; subclasses act on
    // the marker of the entering collider's object.
    void OnTriggerEnter(platform::Collider& other) override = 0;
    // Before the first frame: OnRideStart().
    void OnStart() override;
    // Every dinosaur to "Idle", and the count of events back to 0.
    virtual void OnRideStart();
    // Fires `rideEventKey` on the next dinosaur and moves on to the one after;
    // ignored once every dinosaur has had its event.
    virtual void SetAnimatorState(std::string rideEventKey);
    // Fires "Idle" on every dinosaur, in order.
    virtual void SetAnimatorIdle();

    // Speed the pterosaur takes off at on a ride's first event, metres per second.
    static constexpr float kTakeOffSpeed = 5.0f;

  protected:
    // What every ride does with the marker on the entering collider's object
    // (none: nothing): the first event sends "Fly" and launches `pterosaur`
    // (may be null), the second and third send the ride's own keys; a null
    // key is an event the ride lacks, which leaves the count alone.
    void FireMarkedEvent(const platform::Collider& other, WalkForward* pterosaur,
                         const char* secondKey, const char* thirdKey);
};
