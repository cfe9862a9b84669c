/*
 * Takes the source and the time at start, then checks the delay on each update. `audioPlayed` is
 * set even without a source, which ends the checks. A delay of 0 plays on the first update.
 */
#include "rides/RideAudioPlayer.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(RideAudioPlayer, field("delayTime", &RideAudioPlayer::delayTime),
                field("audioFile", &RideAudioPlayer::audioFile),
                field("startTime", &RideAudioPlayer::startTime),
                field("audioPlayed", &RideAudioPlayer::audioPlayed));

void RideAudioPlayer::OnStart() {
    audioFile = GetComponent<AudioSource>();
    startTime = Time::Seconds();
}

void RideAudioPlayer::OnUpdate() {
    if (audioPlayed || delayTime > Time::Seconds() - startTime) {
        return;
    }
    if (audioFile) {
        audioFile->Play();
    }
    audioPlayed = true;
}
