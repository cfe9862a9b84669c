#pragma once
// An animation-state hook that starts the audio source of the animated
// object, with the clip it holds, each time its state is entered. An object
// without an audio source stays silent, and nothing is said about it.
#include "platform/animation/AnimationStateHook.h"

class DinoSoundController : public platform::AnimationStateHook {
  public:
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
