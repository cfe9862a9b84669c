/*
 * Describes the box in local space with its size unscaled; PlaceShape applies the object's scale
 * and rotation later.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Registry.h"

namespace platform {

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center;
    shape.size = size;
    return shape;
}

REGISTER_COMPONENT(BoxCollider, base<Collider>(), field("size", &BoxCollider::size));

}  // namespace platform
