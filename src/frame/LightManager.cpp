/*
 * Activates the main light's object once at start, if one is set.
 */
#include "frame/LightManager.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(LightManager, field("mainLight", &LightManager::mainLight));

void LightManager::OnStart() {
    if (mainLight) {
        mainLight->SetActive(true);
    }
}
