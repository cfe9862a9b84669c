/*
 * Copies the capsule's settings unchanged into a local shape; a height below twice the radius is
 * not corrected here, because PlaceShape does that after scaling, when the final proportions are
 * known.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Registry.h"

namespace platform {

ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
}

REGISTER_COMPONENT(CapsuleCollider, base<Collider>(), field("radius", &CapsuleCollider::radius),
                   field("height", &CapsuleCollider::height),
                   field("direction", &CapsuleCollider::direction));

}  // namespace platform
