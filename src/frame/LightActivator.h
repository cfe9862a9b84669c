#pragma once
// A trigger volume that starts a light animation only when a body (the
// player's car, the player) reaches it: the animation is held from the
// scene's start until then.
#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class LightActivator : public platform::Script {
  public:
    // The light animation to hold and then start.
    platform::Ref<platform::Animator> toActivate;

    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
