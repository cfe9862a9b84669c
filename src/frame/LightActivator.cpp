/*
 * Holds the animation by disabling the animator itself, not its object, then enables it on entry.
 */
#include "frame/LightActivator.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(LightActivator, field("toActivate", &LightActivator::toActivate));

void LightActivator::OnStart() {
    if (toActivate) {
        toActivate->SetEnabled(false);
    }
}

void LightActivator::OnTriggerEnter(platform::Collider&) {
    if (toActivate) {
        toActivate->SetEnabled(true);
    }
}
