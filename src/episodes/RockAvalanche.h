#pragma once
// A trigger volume that sets every rock of the avalanche rolling down its
// route at each entry.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class RockAvalanche : public platform::Script {
  public:
    // Each with a MovePlayerWithWaitTime.
    std::vector<platform::Ref<platform::SceneObject>> rocks;

    void OnTriggerEnter(platform::Collider& other) override;
};
