/*
 * Supplies one key of its own to the base class; the null third key leaves the animator index
 * unchanged.
 */
#include "rides/StegoRideEvenets.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(StegoRideEvenets, base<RideEvents>(),
                field("pterodaktyl", &StegoRideEvenets::pterodaktyl));

void StegoRideEvenets::OnTriggerEnter(Collider& other) {
    FireMarkedEvent(other, pterodaktyl.Get(), "Roar", nullptr);
}
