/*
 * Supplies this ride's own two keys to the base class, which reads the marker and fires the event.
 */
#include "rides/SteelCoasterEvents.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(SteelCoasterEvents, base<RideEvents>(),
                field("pterodaktyl", &SteelCoasterEvents::pterodaktyl));

void SteelCoasterEvents::OnTriggerEnter(Collider& other) {
    FireMarkedEvent(other, pterodaktyl.Get(), "Attack", "Jump");
}
