/*
 * Plays a sound when a collider enters the trigger: OnTriggerEnter calls PlaySound at once or
 * schedules it, and PlaySound warns instead if Audio is not set.
 */
#include "audio/SoundPlayer.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(SoundPlayer, field("Audio", &SoundPlayer::Audio),
                field("delayTime", &SoundPlayer::delayTime), field("timer", &SoundPlayer::timer),
                method("PlaySound", &SoundPlayer::PlaySound));

void SoundPlayer::OnTriggerEnter(Collider& /*other*/) {
    if (delayTime) {
        // Scheduled by name, so the string must match the method name registered above.
        ScheduleCall("PlaySound", timer);
    } else {
        PlaySound();
    }
}

void SoundPlayer::PlaySound() {
    if (AudioSource* source = Audio.Get()) {
        source->Play();
    } else {
        told_.Warn("Audio", "SoundPlayer on " + Owner().Path() + ": Audio is not set, no sound");
    }
}
