#pragma once
// A state hook of the menu canvas: entering its state makes the menu's
// "BackButton" unusable (the main panel, and the end once a scene loads).
#include "platform/animation/AnimationStateHook.h"

class HideBack : public platform::AnimationStateHook {
  public:
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
