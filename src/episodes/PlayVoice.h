#pragma once
// Repeats the sound of its own object's audio source every LoopTime seconds,
// the first time one full period after the scene starts, until the scene ends.
#include "platform/core/Routine.h"
#include "platform/core/Script.h"

class PlayVoice : public platform::Script {
  public:
    // Seconds of scaled game time between two sounds.
    float LoopTime = 0.0f;

    // Waits LoopTime, plays the source's own clip, and starts itself again.
    platform::Routine PlayVoiceOnSecond();

    void OnStart() override;

  private:
    bool toldNoSource_ = false;
};
