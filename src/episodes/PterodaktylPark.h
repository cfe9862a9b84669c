#pragma once
// A state hook: entering its state plays `PterodaktylSoundIdle3` on the animated object's
// audio source, cutting off what it played. Without a source it only writes
// "Audio Source Not Found" to the log.
#include "platform/animation/AnimationStateHook.h"
#include "platform/audio/AudioClip.h"

class PterodaktylPark : public platform::AnimationStateHook {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* PterodaktylSoundIdle3 = nullptr;

    // Called by the animator when the hook's state is entered.
    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
