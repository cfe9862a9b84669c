#pragma once
// A state hook: entering its state sets the animated object's WalkForward
// going at `speed`; its turn rate is left as it is. A missing WalkForward is a
// failure of the hook, which the animator logs.
#include "platform/animation/AnimationStateHook.h"

class DinoStartWalk : public platform::AnimationStateHook {
  public:
    // Metres per second; set in the animator controller's data.
    float speed = 1.0f;

    // Called by the animator when the hook's state is entered.
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
