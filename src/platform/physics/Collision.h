#pragma once
// The record handed to a script when a collision begins, continues or ends.
// It is seen from the receiving script's side and lives for the call only.
#include <glm/glm.hpp>

namespace platform {

class Collider;
class SceneObject;

struct Collision {
    // The receiving side's collider.
    Collider* collider = nullptr;
    // The collider it touches.
    Collider* otherCollider = nullptr;
    // The object of `otherCollider`.
    SceneObject* object = nullptr;
    // A point where the two touch, world metres (for an end: where they last touched).
    glm::vec3 point{0.0f};
    // The receiving side's velocity minus the other's, metres per second,
    // measured over the last physics step.
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace platform
