#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A capsule around `center` whose length runs along the local axis
// `direction`. A height below twice the radius gives a ball.
class CapsuleCollider : public Collider {
  public:
    // Metres, local space.
    float radius = 0.5f;
    // End to end, caps included; metres, local space.
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;

    ColliderShape LocalShape() const override;
};

}  // namespace platform
