#pragma once
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace platform {

// A box around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
  public:
    // Full edge lengths in metres, local space.
    glm::vec3 size{1.0f};

    ColliderShape LocalShape() const override;
};

}  // namespace platform
