/*
 * Turns argument-free calls, bound by name, into sounds. Each one first looks up the scene's
 * PlaySound and does nothing more when there is none. Some then let PlaySound play the voice
 * itself, while the TricesMatkav pair only borrow its clip and play it through PlayOwn on this
 * object.
 */
#include "audio/AudioPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(AudioPlayer, method("PlayPachy", &AudioPlayer::PlayPachy),
                method("Tropognatus2", &AudioPlayer::Tropognatus2),
                method("Gate", &AudioPlayer::Gate),
                method("TricesMatkav1", &AudioPlayer::TricesMatkav1),
                method("TricesMatkav2", &AudioPlayer::TricesMatkav2),
                method("Brachio2", &AudioPlayer::Brachio2));

// Looked up afresh on each call, so nothing is held that a scene change could leave stale; callers
// must test the result for null.
PlaySound* AudioPlayer::Voices() {
    PlaySound* voices = PlaySound::Instance();
    if (!voices) {
        told_.Warn("PlaySound", "AudioPlayer on " + Owner().Path() +
                                    ": the scene has no PlaySound, its sounds are not played");
    }
    return voices;
}

// Replaces the clip the object's source held, and the new one stays there afterwards.
void AudioPlayer::PlayOwn(const AudioClip* clip) {
    if (AudioSource* source = GetComponent<AudioSource>()) {
        source->clip = clip;
        source->Play();
    } else {
        told_.Warn("AudioSource",
                   "AudioPlayer on " + Owner().Path() + ": no audio source of its own to play on");
    }
}

void AudioPlayer::PlayPachy() {
    if (PlaySound* voices = Voices()) {
        voices->PachyStuk();
    }
}

void AudioPlayer::Tropognatus2() {
    if (PlaySound* voices = Voices()) {
        voices->Fly2F();
    }
}

void AudioPlayer::Gate() {
    if (PlaySound* voices = Voices()) {
        voices->GateOpen();
    }
}

void AudioPlayer::TricesMatkav1() {
    if (PlaySound* voices = Voices()) {
        PlayOwn(voices->TricesMatka1);
    }
}

void AudioPlayer::TricesMatkav2() {
    if (PlaySound* voices = Voices()) {
        PlayOwn(voices->TricesMatka2);
    }
}

void AudioPlayer::Brachio2() {
    if (PlaySound* voices = Voices()) {
        voices->BrachioVoice2();
    }
}
