#pragma once
// A trigger volume that plays the default clip of `obj` on every contact
// (a cave door opening as the car passes).
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class AnimationPlayer : public platform::Script {
  public:
    platform::Ref<platform::SceneObject> obj;
    // The clip player of `obj` (found at start).
    platform::Ref<platform::ClipPlayer> anim;

    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
