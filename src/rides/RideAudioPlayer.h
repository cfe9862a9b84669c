#pragma once
// Plays its object's sound once, `delayTime` seconds after the scene started.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class RideAudioPlayer : public platform::Script {
  public:
    // Seconds of scaled game time after start-up.
    float delayTime = 0.0f;
    // The object's own audio source (found at start).
    platform::Ref<platform::AudioSource> audioFile;
    // Game time of start-up, seconds.
    float startTime = 0.0f;
    bool audioPlayed = false;

    void OnStart() override;
    void OnUpdate() override;
};
