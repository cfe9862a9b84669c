#pragma once
// Brings a dinosaur back to its spot: with an animator, whenever its state is
// tagged "Reset" (and optionally moving it by the animation's root motion
// meanwhile); without one, every `maxTime` seconds. Each return glides to
// `position` in about a quarter second, ending close to it.
#include <glm/glm.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class DinoResetPos : public platform::Script {
  public:
    // Fetched from its own object before the first frame; may be absent.
    platform::Ref<platform::Animator> anim;
    // The spot to return to (world metres).
    glm::vec3 position{0.0f};
    // Move the object by the animation's own root motion.
    bool ifRootMotion = false;
    // Without an animator: seconds until the next return, counting down.
    float timer = 0.0f;
    // The period of the timed returns, seconds; copied from `timer` at start.
    float maxTime = 0.0f;
    bool hasNoAnim = false;
    // A return is under way.
    bool resetting = false;

    void OnStart() override;
    void OnRootMotion() override;
    void OnUpdate() override;
};
