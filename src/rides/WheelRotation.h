#pragma once
// A wheel that turns about its own axis as its target turns about the
// vertical: its local rotation is (0, 0, -yaw of the target) every frame.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class WheelRotation : public platform::Script {
  public:
    platform::Ref<platform::SceneObject> target;

    void OnUpdate() override;
};
