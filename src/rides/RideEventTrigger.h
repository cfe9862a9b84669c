#pragma once
// A marker in a trigger volume along a ride's track, naming which of the
// ride's events the passing car starts.
#include "platform/core/Script.h"
#include "rides/RideEventsCount.h"

class RideEventTrigger : public platform::Script {
  public:
    RideEventsCount rideEventsCount = RideEventsCount::firstEvent;
};
