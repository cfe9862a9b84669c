#pragma once
// A state hook: entering its state plays `SpinosaurSound` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "platform/animation/AnimationStateHook.h"
#include "platform/audio/AudioClip.h"

class SpinosaurEatSound : public platform::AnimationStateHook {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* SpinosaurSound = nullptr;

    // Called by the animator when the hook's state is entered.
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
