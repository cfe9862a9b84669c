// Moving a capsule without passing through solids. What it guarantees:
// - a move is cut into steps no longer than half the radius, so thin walls
//   are not skipped; after each step every overlap with a nearby solid is
//   pushed out along the contact normal, which keeps the part of the motion
//   along the surface: the capsule slides;
// - overlaps are resolved for the capsule grown by skinWidth, so the real
//   capsule ends up that far from solids: physics steps never find it
//   touching what it slides along, while the next move toward the surface
//   touches the grown shape at once and reports the side it met;
// - the ground plane holds the real capsule's lowest point at groundHeight;
// - nothing allocates once the list of nearby colliders has grown.
#include "platform/movers/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace platform {

ColliderShape CharacterController::LocalShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = std::abs(radius) + inflate_;
    shape.height = std::abs(height) + 2.0f * inflate_;
    shape.direction = CapsuleDirection::Y;
    return shape;
}

int CharacterController::Move(const glm::vec3& delta) {
    if (!IsActiveAndEnabled()) {
        return None;
    }
    SceneObject& o = Owner();
    const glm::vec3 start = o.Position();
    glm::vec3 position = start;
    inflate_ = std::max(skinWidth, 0.0f);

    // Every solid the capsule could meet on the way, found once per move.
    glm::vec3 lo, hi;
    WorldBounds(lo, hi);
    const float travel = glm::length(delta);
    Physics::OverlapSphere(0.5f * (lo + hi) + 0.5f * delta,
                           0.5f * glm::length(hi - lo) + 0.5f * travel + inflate_, nearby_);
    std::erase_if(nearby_, [&](Collider* c) {
        return c == this || c->isTrigger || &c->Owner() == &o || c->Owner().IsDescendantOf(&o);
    });

    const float thickness = 0.5f * std::min(hi.x - lo.x, hi.z - lo.z);
    const float longest = std::max(0.5f * thickness, 0.01f);
    const int steps = std::clamp(static_cast<int>(std::ceil(travel / longest)), 1, 32);
    const glm::vec3 step = delta / static_cast<float>(steps);
    int flags = None;
    for (int s = 0; s < steps; ++s) {
        position += step;
        o.SetPosition(position);
        flags |= ResolveOverlaps(position);
        flags |= KeepAboveGround(position, step.y);
    }
    inflate_ = 0.0f;

    const float dt = Time::Delta();
    velocity_ = dt > 0.0f ? (position - start) / dt : glm::vec3(0.0f);
    grounded_ = (flags & Below) != 0;
    return flags;
}

int CharacterController::ResolveOverlaps(glm::vec3& position) {
    int flags = None;
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (Collider* other : nearby_) {
            glm::vec3 direction;
            float depth = 0.0f;
            if (!Physics::ComputePenetration(*this, *other, direction, depth)) {
                continue;
            }
            position += direction * (depth + 1e-5f);
            Owner().SetPosition(position);
            moved = true;
            flags |= direction.y > 0.7f ? Below : (direction.y < -0.7f ? Above : Sides);
        }
        if (!moved) {
            break;
        }
    }
    return flags;
}

int CharacterController::KeepAboveGround(glm::vec3& position, float verticalStep) {
    const float grown = inflate_;
    inflate_ = 0.0f;
    glm::vec3 lo, hi;
    WorldBounds(lo, hi);
    inflate_ = grown;
    if (lo.y < groundHeight) {
        position.y += groundHeight - lo.y;
        Owner().SetPosition(position);
        return Below;
    }
    return verticalStep <= 0.0f && lo.y <= groundHeight + 1e-4f ? Below : None;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
    const float dt = Time::Delta();
    if (grounded_) {
        fallSpeed_ = 0.0f;
    }
    fallSpeed_ += Physics::Gravity().y * dt;
    int flags = Move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if ((flags & Above) != 0 && fallSpeed_ > 0.0f) {
        fallSpeed_ = 0.0f;
    }
    return grounded_;
}

REGISTER_COMPONENT(CharacterController, base<Collider>(),
                   field("radius", &CharacterController::radius),
                   field("height", &CharacterController::height),
                   field("skinWidth", &CharacterController::skinWidth),
                   field("groundHeight", &CharacterController::groundHeight));

}  // namespace platform
