#pragma once
// A state hook for the knocking heard in the park: leaving its state starts
// the audio source of the scene's object named "StukPuk" with the clip it
// holds. The object is looked up each time, so it may come and go; without it
// (or its source) the hook writes "Audio Source Not Found " to the log.
#include "platform/animation/AnimationStateHook.h"

class StukPuk : public platform::AnimationStateHook {
  public:
    // Called by the animator when the hook's state is left.
    void OnLeft(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
};
