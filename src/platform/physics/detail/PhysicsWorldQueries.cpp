// Ray casts and overlap tests against the colliders as last placed.
#include "platform/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"

namespace platform::detail {
namespace {

// The mask holds one bit per layer, bit n standing for layer n. Mask 5 (binary 101), for example,
// accepts layers 0 and 2.
bool OnLayers(const Collider& c, int layerMask) {
    // -1 accepts even a layer outside 0 to 31, which the bit test below turns away.
    if (layerMask == -1) {
        return true;
    }
    int layer = c.Owner().Layer();
    // The range is tested first because shifting a 32-bit value by a negative count or by 32 or
    // more is undefined.
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u) != 0;
}

// Whether the ray origin + t * dir, 0 <= t <= reach, meets the box; `inverse`
// holds 1 / dir per axis (infinite for a zero component).
bool RayMeetsBounds(const Aabb& box, const glm::vec3& origin, const glm::vec3& inverse,
                    float reach) {
    float enter = 0.0f;
    float leave = reach;
    for (int i = 0; i < 3; ++i) {
        float t1 = (box.min[i] - origin[i]) * inverse[i];
        float t2 = (box.max[i] - origin[i]) * inverse[i];
        if (std::isnan(t1) || std::isnan(t2)) {
            continue;  // along a face plane: let the exact test decide
        }
        // Each axis narrows the span of t inside the box. With x from 2 to 4, origin 0, direction
        // 1 and reach 10, the span 0..10 becomes 2..4. A box wholly behind the origin makes leave
        // negative, below enter, and so misses.
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
    }
    return enter <= leave;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, int layerMask) {
    float length = glm::length(direction);
    // Written as negated comparisons so that a NaN length or distance is refused too.
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) {
        return false;
    }
    // With a unit direction, t is a distance in world units and compares directly with
    // maxDistance.
    const glm::vec3 dir = direction / length;
    const glm::vec3 inverse(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    bool found = false;
    float best = maxDistance;
    for (Entry& e : entries_) {
        const Collider& c = *e.collider;
        if (!OnLayers(c, layerMask) || (c.isTrigger && !queriesHitTriggers)) {
            continue;
        }
        const Shape& shape = Placed(e);
        // The reach is the nearest hit so far, so boxes that begin beyond it skip the exact test.
        if (!RayMeetsBounds(shape.bounds, origin, inverse, best)) {
            continue;
        }
        float distance = 0.0f;
        glm::vec3 normal(0.0f);
        // The first hit counts even at exactly maxDistance; after that only a strictly nearer one
        // replaces it, so on a tie the earlier entry stays.
        if (RayCast(shape, origin, dir, best, distance, normal) && (!found || distance < best)) {
            found = true;
            best = distance;
            hit.collider = e.collider;
            hit.distance = distance;
            hit.point = origin + dir * distance;
            hit.normal = normal;
        }
    }
    return found;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                 int layerMask) {
    // Results of an earlier query are dropped even when nothing overlaps now.
    out.clear();
    const Shape ball = SphereShape(center, radius);
    for (Entry& e : entries_) {
        const Collider& c = *e.collider;
        if (!OnLayers(c, layerMask) || (c.isTrigger && !queriesHitTriggers)) {
            continue;
        }
        if (Intersect(ball, Placed(e), nullptr)) {
            out.push_back(e.collider);
        }
    }
}

bool PhysicsWorld::OnLayer(const Collider& collider, int layerMask) {
    return OnLayers(collider, layerMask);
}

}  // namespace platform::detail
