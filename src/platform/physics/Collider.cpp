/*
 * Registers a collider with the physics world while it is enabled, and answers ray, nearest point
 * and bounds queries for that one collider. Each query asks PhysicsWorld::ShapeOf for the world
 * shape and leaves the mathematics to the geometry functions.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace platform {

void Collider::OnEnable() {
    detail::PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    if (auto* world = detail::PhysicsWorld::Find()) {
        world->Remove(*this);
    }
}

void Collider::OnDestroy() {
    // Exits still queued inside a notification must reach the other side
    // while this collider can still be named.
    if (auto* world = detail::PhysicsWorld::Find()) {
        world->Release(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (SceneObject* o = &Owner(); o; o = o->Parent()) {
        for (Rigidbody* body : o->GetComponents<Rigidbody>()) {
            // A disabled body does not end the search; an enabled one further up can still claim
            // the collider.
            if (body->Enabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

bool Collider::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                       RaycastHit& hit) const {
    float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which would slip through a plain "less than"
    // test.
    if (!IsActiveAndEnabled() || !(length > 1e-12f) || !(maxDistance >= 0.0f)) {
        return false;
    }
    // With a unit direction the ray parameter is a distance in metres, so (0, 0, 5) casts exactly
    // like (0, 0, 1).
    const glm::vec3 dir = direction / length;
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    if (!detail::RayCast(detail::PhysicsWorld::ShapeOf(*this), origin, dir, maxDistance, distance,
                         normal)) {
        return false;
    }
    // The record is written only after a hit; a miss leaves the caller's values alone.
    hit.collider = const_cast<Collider*>(this);
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = normal;
    return true;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    return detail::ClosestPoint(detail::PhysicsWorld::ShapeOf(*this), point);
}

void Collider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    detail::Shape shape = detail::PhysicsWorld::ShapeOf(*this);
    min = shape.bounds.min;
    max = shape.bounds.max;
}

REGISTER_COMPONENT(Collider, field("isTrigger", &Collider::isTrigger),
                   field("center", &Collider::center));

}  // namespace platform
