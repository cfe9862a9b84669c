/*
 * Describes the ball in local space; PlaceShape later turns it into a capsule whose two end points
 * coincide.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Registry.h"

namespace platform {

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

REGISTER_COMPONENT(SphereCollider, base<Collider>(), field("radius", &SphereCollider::radius));

}  // namespace platform
