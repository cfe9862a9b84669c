/*
 * Hides the light object at start and keeps its clip player, then shows the object and plays the
 * clip on contact. Nothing here hides it again, so later contacts only replay the clip.
 */
#include "rides/CarLights.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(CarLights, field("lightToActivate", &CarLights::lightToActivate),
                field("anim", &CarLights::anim));

void CarLights::OnStart() {
    if (!lightToActivate) {
        return;
    }
    lightToActivate->SetActive(false);
    anim = lightToActivate->GetComponent<ClipPlayer>();
}

void CarLights::OnTriggerEnter(Collider& /*other*/) {
    if (!lightToActivate) {
        return;
    }
    lightToActivate->SetActive(true);
    if (anim) {
        anim->Play();
    }
}
