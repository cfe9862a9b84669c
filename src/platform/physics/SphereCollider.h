#pragma once
#include "platform/physics/Collider.h"

namespace platform {

// A ball around `center`; its radius grows with the largest axis of its
// object's scale.
class SphereCollider : public Collider {
  public:
    // Metres, local space.
    float radius = 0.5f;

    ColliderShape LocalShape() const override;
};

}  // namespace platform
