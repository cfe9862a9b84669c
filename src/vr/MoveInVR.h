#pragma once
// A walking flag that scene controls set; it moves nothing itself.
#include <glm/glm.hpp>

#include "platform/core/Script.h"

class MoveInVR : public platform::Script {
  public:
    bool CanMove = false;
    // Where the object stood when the script started.
    glm::vec3 startPosition{0.0f};

    void moveStart();
    void moveStop();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
};
