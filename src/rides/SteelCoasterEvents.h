#pragma once
// The steel coaster: the first marker sends "Fly" and launches the pterosaur,
// the second "Attack", the third "Jump".
#include "platform/core/Ref.h"
#include "rides/RideEvents.h"
#include "paths/WalkForward.h"

class SteelCoasterEvents : public RideEvents {
  public:
    // The flying pterosaur's path follower; the first event sets its speed.
    platform::Ref<WalkForward> pterodaktyl;

    void OnTriggerEnter(platform::Collider& other) override;
};
