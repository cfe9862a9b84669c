#pragma once
// A car's crash sound: a crash when a collision begins, then, while the
// contact lasts, a warning beep again and again from 0.8 s after the crash.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class Collisions : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> crash;
    platform::Ref<platform::AudioSource> beep;
    // A collision lasts.
    bool collided = false;
    // Game time of the last crash, seconds.
    float timer = 0.0f;

    // Seconds after a crash before the first beep (more than this).
    static constexpr float kBeepAfter = 0.8f;

    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;
    void OnUpdate() override;
};
