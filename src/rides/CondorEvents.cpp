/*
 * Passes each contact to FireMarkedEvent with the path follower and two of the event names.
 */
#include "rides/CondorEvents.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(CondorEvents, base<RideEvents>(), field("pterodaktyl", &CondorEvents::pterodaktyl));

void CondorEvents::OnTriggerEnter(Collider& other) {
    FireMarkedEvent(other, pterodaktyl.Get(), "Roar", "Attack");
}
