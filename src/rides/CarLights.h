#pragma once
// A trigger volume that switches a car's lights on as it passes: the light
// object is hidden at start-up and shown, with its clip played, on contact.
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class CarLights : public platform::Script {
  public:
    platform::Ref<platform::SceneObject> lightToActivate;
    // The light's clip player (found at start).
    platform::Ref<platform::ClipPlayer> anim;

    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
