#pragma once
// A warning beep while a collision lasts, again and again from 1 s after it
// began.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class CollisionStay : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> beep;
    // Game time at which the collision began, seconds.
    float StartTime = 0.0f;
    // A collision lasts.
    bool CollidCheck = false;

    // Seconds of contact before the first beep (at least this).
    static constexpr float kBeepAfter = 1.0f;

    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;
    void OnUpdate() override;
};
