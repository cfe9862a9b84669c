#pragma once
// A trigger volume that switches an object off once a body reaches it (a
// light or a prop the player has passed and will not see again).
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class DeActivator : public platform::Script {
  public:
    // The object to switch off.
    platform::Ref<platform::SceneObject> obj;

    void OnTriggerEnter(platform::Collider& other) override;
};
