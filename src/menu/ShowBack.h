#pragma once
// A state hook of the menu canvas: entering its state makes the menu's
// "BackButton" usable (the panels that have somewhere to go back to).
#include "platform/animation/AnimationStateHook.h"

class ShowBack : public platform::AnimationStateHook {
  public:
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
