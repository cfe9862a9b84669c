#pragma once
// Turns an interface panel with the head every frame: about the vertical
// axis when `followY`, and tilted when `followX` and the head looks down far
// enough.
#include <glm/glm.hpp>

#include "platform/core/Script.h"

class MoveUIFollowPlayer : public platform::Script {
  public:
    // Whether the panel may tilt with the head.
    bool followX = false;
    // Threshold on the x component of the camera's rotation quaternion.
    float maxX = 0.0f;
    // Whether the panel turns with the head.
    bool followY = false;
    // The angles applied in the last frame, degrees.
    glm::vec3 camRotation{0.0f};

    void OnUpdate() override;
};
