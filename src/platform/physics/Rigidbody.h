#pragma once
// A body: the colliders on its object and below it move with it, take part
// in contacts with static colliders, and are reported as one. A body that is
// not kinematic is moved by the physics step (velocity, and gravity when it
// uses it); nothing pushes bodies apart: there is no collision response.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

namespace detail {
class PhysicsWorld;
}

class Rigidbody : public Component {
  public:
    // Metres per second, world space; integrated on each physics step unless kinematic.
    glm::vec3 velocity{0.0f};
    bool useGravity = true;
    // A kinematic body is moved only by its transform (scripts, clips, tweens).
    bool isKinematic = false;
    // Kilograms; AddImpulse divides by it.
    float mass = 1.0f;

    // Changes the velocity by `impulse` (newton seconds) divided by the mass.
    void AddImpulse(const glm::vec3& impulse);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::PhysicsWorld;
    int worldIndex_ = -1;
};

}  // namespace platform
