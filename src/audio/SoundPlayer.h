#pragma once
// A sound for whatever enters its trigger volume: at once, or `timer`
// seconds later. Every contact sounds again, each on its own delay.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/WarningOnce.h"

class SoundPlayer : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> Audio;
    // Whether a contact waits `timer` before the sound.
    bool delayTime = false;
    // Seconds of scaled game time from the contact to the sound.
    float timer = 0.0f;

    // Starts Audio with the clip it holds; also the scheduled call of a
    // delayed contact.
    void PlaySound();

    void OnTriggerEnter(platform::Collider& other) override;

  private:
    platform::WarningOnce told_;
};
