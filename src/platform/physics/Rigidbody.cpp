/*
 * Enters the body in the physics world while it is enabled, and turns impulses into velocity
 * changes.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Registry.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace platform {

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    // A zero, negative or NaN mass leaves the velocity alone; otherwise 6 newton seconds on 2 kg
    // add 3 metres per second.
    if (mass > 0.0f) {
        velocity += impulse / mass;
    }
}

void Rigidbody::OnEnable() {
    detail::PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* world = detail::PhysicsWorld::Find()) {
        world->RemoveBody(*this);
    }
}

REGISTER_COMPONENT(Rigidbody, field("velocity", &Rigidbody::velocity),
                   field("useGravity", &Rigidbody::useGravity),
                   field("isKinematic", &Rigidbody::isKinematic), field("mass", &Rigidbody::mass));

}  // namespace platform
