#pragma once
// An upright capsule that moves only when told to, sliding along solid
// colliders and never sinking below the ground plane (y = groundHeight).
// It is a collider too: triggers see it enter and leave, ray casts hit it,
// and it counts as a body, so it needs no rigid body for its contacts.
//
// It stays `skinWidth` apart from the solid colliders it slides along, so
// resting against a wall or on a floor does not make collisions begin and
// end on every step.
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class CharacterController : public Collider {
  public:
    // Which sides touched something during a move (bits).
    enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    // Metres, local space; the capsule stands along the object's up axis.
    float radius = 0.5f;
    // End to end, caps included; metres, local space.
    float height = 2.0f;
    // Gap kept to solid colliders, metres.
    float skinWidth = 0.01f;
    // World height of the ground plane, metres; set it far below to have none.
    float groundHeight = 0.0f;

    // Moves the object by `delta` (world metres), sliding along what it
    // meets; returns CollisionFlags bits. Does nothing while disabled.
    int Move(const glm::vec3& delta);
    // Walks at `speed` (world metres per second; the vertical part is
    // ignored) for this frame's time, falling with gravity while not on
    // the ground. True when on the ground afterwards.
    bool SimpleMove(const glm::vec3& speed);
    // Whether the last move ended standing on something (a collider or the
    // ground plane).
    bool IsGrounded() const { return grounded_; }
    // World metres per second of the last move.
    glm::vec3 Velocity() const { return velocity_; }

    ColliderShape LocalShape() const override;

  protected:
    bool ActsAsBody() const override { return true; }

  private:
    int ResolveOverlaps(glm::vec3& position);
    int KeepAboveGround(glm::vec3& position, float dropping);

    std::vector<Collider*> nearby_;
    float inflate_ = 0.0f;  // skin added to the shape while resolving a move
    float fallSpeed_ = 0.0f;
    bool grounded_ = false;
    glm::vec3 velocity_{0.0f};
};

}  // namespace platform
