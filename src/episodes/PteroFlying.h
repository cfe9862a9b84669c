#pragma once
// A flying reptile that takes off and lands by its animation: in a state
// tagged "TakeOff" it moves by the animation's own root motion; in one tagged
// "Land" it glides down onto `position` over about a second. In any other
// state the animation's root motion does not move it.
#include <glm/glm.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class PteroFlying : public platform::Script {
  public:
    // Fetched from its own object before the first frame.
    platform::Ref<platform::Animator> anim;
    // The landing point (world metres).
    glm::vec3 position{0.0f};
    // A landing is under way.
    bool falling = false;

    void OnStart() override;
    void OnRootMotion() override;
};
