#pragma once
// Walking where the head points, switched on and off by the gaze switch:
// drives the first-person motor on its own object, slowing to a crawl while
// the head looks steeply down.
#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/movers/FirstPersonController.h"

class VRMoveNew : public platform::Script {
  public:
    // Whether the player walks.
    bool CanMove = false;
    // Maximum forward speed while walking normally, metres per second.
    float DefaultMoveSpeed = 4.0f;
    // The x component of the camera's world rotation quaternion, last frame.
    float xRotation = 0.0f;
    // True once the motor has been found.
    bool isInitialized = false;
    // The camera's forward direction, last frame.
    glm::vec3 direction{0.0f};

    // Finds the motor after the first frame's end.
    platform::Routine Init();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    platform::Ref<platform::FirstPersonController> motor_;
};
