#pragma once
// A state hook: leaving its state sets the animated object's WalkForward
// walking at 2 m/s with turn rate 1. A missing WalkForward is a failure of the hook, which the
// animator logs.
#include "platform/animation/AnimationStateHook.h"

class SpinosaurStartWalkPark : public platform::AnimationStateHook {
  public:
    // Called by the animator when the hook's state is left.
    void OnLeft(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
};
