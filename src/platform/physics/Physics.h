#pragma once
// Queries against the colliders of the running engine and the physics
// settings. Every query reads the colliders where their objects are now.
// Layer masks have bit n set for layer n; -1 takes every layer.
#include <glm/glm.hpp>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};   // world metres
    glm::vec3 normal{0.0f};  // unit, pointing out of the collider
    float distance = 0.0f;   // metres from the ray's origin
};

class Physics {
  public:
    // The closest hit within `maxDistance` metres among enabled colliders of
    // active objects on the layers of `layerMask`; triggers count unless
    // SetQueriesHitTriggers(false). A collider the ray starts inside is not
    // hit. `direction` need not be of unit length; a zero one hits nothing.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                        int layerMask = -1);
    // The same, tried only against `only` (null entries are skipped).
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                        const std::vector<Collider*>& only, int layerMask = -1);
    // Fills `out` (cleared first) with the enabled colliders of active objects
    // that overlap the ball of `radius` metres at `center`, in a stable order.
    static void OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                              int layerMask = -1);
    // Whether `a` and `b` overlap where they are now; if so, moving `a` by
    // direction * distance (unit vector, metres) parts them.
    static bool ComputePenetration(const Collider& a, const Collider& b, glm::vec3& direction,
                                   float& distance);

    // Metres per second squared; (0, -9.81, 0) unless set.
    static glm::vec3 Gravity();
    static void SetGravity(glm::vec3 gravity);
    // Whether ray casts and overlap queries see triggers (true unless set).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace platform
