#pragma once
// A trigger volume that turns a brachiosaur round: its animator hears
// "Rotate" and moves the animal by the turn's own root motion for the next
// 40 s.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class RotateBrachio : public platform::Script {
  public:
    // Has an animator.
    platform::Ref<platform::SceneObject> brachioToRotate;

    void OnTriggerEnter(platform::Collider& other) override;

    // Switches the root motion off again 40 s of scaled game time later.
    platform::Routine StopRootMotion();
};
