#pragma once
// Kept for the scenes that carry it: it names a route follower and a turn
// rate, and does nothing at run time.
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "paths/MovePlayerWithWaitTime.h"

class LookForward : public platform::Script {
  public:
    platform::Ref<MovePlayerWithWaitTime> reference;
    float RotationSpeed = 0.0f;
    glm::quat _lookRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
