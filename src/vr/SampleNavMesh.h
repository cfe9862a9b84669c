#pragma once
// Sends the navigation agent of its object after `target` every frame.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class SampleNavMesh : public platform::Script {
  public:
    platform::Ref<platform::SceneObject> target;

    void OnUpdate() override;
};
