/*
 * Activates the listed objects once at start, skipping unset entries so a gap in the list does not
 * stop the rest.
 */
#include "frame/DynamicLightsActivator.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(DynamicLightsActivator, field("lights", &DynamicLightsActivator::lights));

void DynamicLightsActivator::OnStart() {
    for (auto& light : lights) {
        if (light) {
            light->SetActive(true);
        }
    }
}
