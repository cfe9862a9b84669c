#pragma once
// A sound once per scene, `timer` seconds after the scene's first frame; if
// its source is busy then, as soon as the source falls silent.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/WarningOnce.h"

class HorroaudioTimer : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> AudioFile;
    // Seconds of scaled game time from the first frame to the sound.
    float timer = 4.5f;
    // Scaled game time of the first frame, seconds (set at start).
    float StartTime = 0.0f;
    // Whether it has played.
    bool enterd = false;

    void OnStart() override;
    void OnUpdate() override;

  private:
    platform::WarningOnce told_;
};
