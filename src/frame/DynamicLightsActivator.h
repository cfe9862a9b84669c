#pragma once
// Switches a set of lights on when the scene starts.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class DynamicLightsActivator : public platform::Script {
  public:
    // The lights' objects.
    std::vector<platform::Ref<platform::SceneObject>> lights;

    void OnStart() override;
};
