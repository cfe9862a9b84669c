#pragma once
// The base of every collider: box, sphere and capsule colliders here, the
// character controller of the movers. A collider takes part in contacts and
// ray casts while it is enabled and its object is active; its world
// placement is read from the object's transform (scale included) whenever it
// is needed, so objects moved by scripts, clips or tweens are always seen
// where they are.
//
// Contacts reach every enabled script on the collider's object and, when the
// collider belongs to a body on an ancestor, the scripts on the body's object
// too. See README.md in this folder for the contact rules.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

class Rigidbody;
class SceneObject;
struct RaycastHit;
namespace detail {
class PhysicsWorld;
}

class Collider : public Component {
  public:
    // A trigger volume reports enter / stay / exit and never collides.
    bool isTrigger = false;
    // Metres in the object's local space.
    glm::vec3 center{0.0f};

    // The shape in the object's local space.
    virtual ColliderShape LocalShape() const = 0;

    // The rigid body this collider moves with: on its own object or the
    // nearest ancestor that has one (enabled); null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // Casts a ray at this collider alone, where it is now: `direction` need
    // not be of unit length, `maxDistance` in metres. False when it misses,
    // when the ray starts inside, or while the collider is disabled or its
    // object inactive.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit) const;
    // The point of the collider nearest to `point` (world metres); the point
    // itself when it lies inside.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    // World bounds now, as the smallest axis-aligned box around the shape.
    void WorldBounds(glm::vec3& min, glm::vec3& max) const;

  protected:
    // True for colliders that move on their own like a body does (the
    // character controller): they and the colliders below them are not static.
    virtual bool ActsAsBody() const { return false; }
    // Derived types that override these call them.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class detail::PhysicsWorld;
    int worldIndex_ = -1;  // slot in the physics world while registered
    uint32_t serial_ = 0;  // registration number, 0 while not registered
};

}  // namespace platform
