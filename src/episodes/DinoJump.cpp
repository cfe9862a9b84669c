/*
 * Runs a scripted leap in two halves: the root motion callback starts it from the animator's
 * state, and the frame update integrates it until landing. The two share `movement`, which is set
 * at take-off and cleared on landing.
 */
#include "episodes/DinoJump.h"

#include "episodes/detail/Approach.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(DinoJump, field("anim", &DinoJump::anim), field("rg", &DinoJump::rg),
                field("position", &DinoJump::position), field("gravity", &DinoJump::gravity),
                field("initVelocity", &DinoJump::initVelocity),
                field("platformHeight", &DinoJump::platformHeight),
                field("currVelocity", &DinoJump::currVelocity),
                field("movement", &DinoJump::movement), field("resetting", &DinoJump::resetting));

void DinoJump::OnStart() {
    anim = Owner().GetComponent<Animator>();
    rg = Owner().GetComponent<Rigidbody>();
    if (anim) {
        anim->applyRootMotion = false;
    }
}

void DinoJump::OnRootMotion() {
    // Without the `movement` test, each callback during the "Up" state would restore the full
    // take-off velocity.
    if (anim && anim->CurrentState(0).HasTag("Up") && !movement) {
        movement = true;
        currVelocity = initVelocity;
    }
}

void DinoJump::OnUpdate() {
    if (!movement) {
        return;
    }
    // Velocity drops before the step: from 1500 with gravity 9.8 and a 0.02 s frame, the first
    // step is 1499.804 units.
    currVelocity -= gravity * Time::Delta();
    SceneObject& self = Owner();
    glm::vec3 p = self.Position();
    p.y += currVelocity;
    self.SetPosition(p);
    if (p.y <= platformHeight) {
        currVelocity = 0.0f;
        StartRoutine(episodes::detail::Approach(self, position, 2.0f, 0.5f, resetting));
        movement = false;
    }
}
