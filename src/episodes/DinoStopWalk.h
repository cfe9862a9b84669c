#pragma once
// A state hook: entering its state stops the animated object's WalkForward
// (its turn rate is left as it is) and starts the object's audio source with
// the clip it holds. A missing WalkForward or source is a failure of the
// hook, which the animator logs.
#include "platform/animation/AnimationStateHook.h"

class DinoStopWalk : public platform::AnimationStateHook {
  public:
    // Called by the animator when the hook's state is entered.
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
