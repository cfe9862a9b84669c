#pragma once
// Starts an animal's animation at one of five variants: the integer
// parameter "Start" gets a value from 0 to 4, drawn uniformly at start-up.
#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class RandomAnimStart : public platform::Script {
  public:
    platform::Ref<platform::Animator> anim;

    // Number of start variants.
    static constexpr int kVariants = 5;

    void OnStart() override;
};
