/*
 * Registers the marker script and exposes its event kind as a field.
 */
#include "rides/RideEventTrigger.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(RideEventTrigger, field("rideEventsCount", &RideEventTrigger::rideEventsCount));
