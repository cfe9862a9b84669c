/*
 * A routine started by name waits, plays and restarts itself; a missing source skips the sound but
 * not the loop, and is logged once.
 */
#include "episodes/PlayVoice.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(PlayVoice, field("LoopTime", &PlayVoice::LoopTime),
                routine("PlayVoiceOnSecond", &PlayVoice::PlayVoiceOnSecond));

void PlayVoice::OnStart() {
    StartRoutine("PlayVoiceOnSecond");
}

Routine PlayVoice::PlayVoiceOnSecond() {
    // LoopTime is read anew each round, so a change applies from the next wait.
    co_await Wait(LoopTime);
    if (auto* source = GetComponent<AudioSource>()) {
        source->Play();
    } else if (!toldNoSource_) {
        toldNoSource_ = true;
        Log::Warning("PlayVoice on " + Owner().Path() + ": no audio source to play");
    }
    StartRoutine("PlayVoiceOnSecond");
}
