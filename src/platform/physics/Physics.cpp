/*
 * Forwards queries and settings to the physics world, which holds the gravity and trigger
 * settings. Two queries are worked out here instead: the ray cast against a given list, and the
 * penetration of two colliders, which needs neither of them to pass a layer or trigger filter.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/detail/PhysicsWorld.h"

namespace platform {

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                      int layerMask) {
    return detail::PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                      const std::vector<Collider*>& only, int layerMask) {
    const bool triggers = QueriesHitTriggers();
    bool found = false;
    RaycastHit candidate;
    for (Collider* c : only) {
        if (!c || !detail::PhysicsWorld::OnLayer(*c, layerMask) || (c->isTrigger && !triggers)) {
            continue;
        }
        // Each hit shortens the reach for the rest: after one at 4 m on a 10 m ray, later
        // colliders are tried up to 4 m only. The strict comparison below keeps the earlier entry
        // on a tie.
        float reach = found ? hit.distance : maxDistance;
        if (c->Raycast(origin, direction, reach, candidate) &&
            (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

void Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                            int layerMask) {
    detail::PhysicsWorld::Get().OverlapSphere(center, radius, out, layerMask);
}

bool Physics::ComputePenetration(const Collider& a, const Collider& b, glm::vec3& direction,
                                 float& distance) {
    // The order of the arguments matters: the normal moves the first shape out of the second, so
    // swapping them would reverse the direction.
    detail::Contact contact;
    if (!detail::Intersect(detail::PhysicsWorld::ShapeOf(a), detail::PhysicsWorld::ShapeOf(b),
                           &contact)) {
        return false;
    }
    direction = contact.normal;
    distance = contact.depth;
    return true;
}

glm::vec3 Physics::Gravity() {
    return detail::PhysicsWorld::Get().gravity;
}

void Physics::SetGravity(glm::vec3 gravity) {
    detail::PhysicsWorld::Get().gravity = gravity;
}

bool Physics::QueriesHitTriggers() {
    return detail::PhysicsWorld::Get().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    detail::PhysicsWorld::Get().queriesHitTriggers = hit;
}

}  // namespace platform
