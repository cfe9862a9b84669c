#pragma once
// A looping patrol: the object walks straight from point to point of
// `Target`, turning toward the point it heads for, and starts over after the
// last one. Ride events, state hooks and dinosaur scripts steer it through
// `speed` and `RotationSpeed`.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class WalkForward : public platform::Script {
  public:
    // Metres per second; 0 stands still (and keeps turning).
    float speed = 0.0f;
    // The loop of points, in order.
    std::vector<platform::Ref<platform::SceneObject>> Target;
    // Index of the point it heads for.
    int t = 0;
    // Share of the turn toward the point made per second.
    float RotationSpeed = 0.0f;
    // Last wanted facing and direction to the point (computed each frame).
    glm::quat _lookRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _direction{0.0f};

    void OnUpdate() override;
};
