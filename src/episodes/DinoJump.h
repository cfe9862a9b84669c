#pragma once
// A dinosaur that leaps by script when its animation enters a state tagged
// "Up": it shoots up at `initVelocity` units per frame, slowed by `gravity`
// per second, and once it is back down at `platformHeight` glides to
// `position` in about a quarter second. The vertical step is taken once per
// frame and is not scaled by the frame time, so the height of a leap depends
// on the frame rate.
#include <glm/glm.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/physics/Rigidbody.h"

class DinoJump : public platform::Script {
  public:
    // Fetched from its own object before the first frame.
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::Rigidbody> rg;
    // Where it settles after a leap (world metres).
    glm::vec3 position{0.0f};
    // Loss of vertical velocity per second.
    float gravity = 9.8f;
    // Vertical velocity at the start of a leap, units per frame.
    float initVelocity = 1500.0f;
    // World height at or below which a leap ends.
    float platformHeight = 0.0f;
    float currVelocity = 0.0f;
    // A leap is under way.
    bool movement = false;
    // The glide to `position` is under way.
    bool resetting = false;

    void OnStart() override;
    void OnRootMotion() override;
    void OnUpdate() override;
};
