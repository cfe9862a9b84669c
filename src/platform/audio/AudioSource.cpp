// Audio playback without sound. What it guarantees:
// - positions are kept as "seconds into the clip at syncTime_" and read
//   against the frame's clock, so IsPlaying() turns false in the first frame
//   whose time is at or past start + length / pitch, whichever step asks;
// - the audio step only brings voices to the present; starting, stopping and
//   reading never wait for it;
// - no allocation per frame: one-shots reuse their vector.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/detail/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {
// Clip positions add up frame by frame: this close to the end is the end.
constexpr double kTimeEpsilon = 1e-6;

// Gives a JSON null when no clip is set, because Play traces a call without a clip too.
nlohmann::json ClipName(const AudioClip* clip) {
    return clip ? nlohmann::json(clip->Name()) : nlohmann::json(nullptr);
}
}  // namespace

Notification<AudioSource&, const AudioClip&> AudioSource::OnPlay;

// Without a current engine the clock stands at syncTime_, so no time has passed and positions read
// as stored.
double AudioSource::Now() const {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetTime().time : syncTime_;
}

// Reads a voice ahead to `now` without changing it, so const callers get the right answer between
// two syncs. With position 0.5, pitch 2 and 0.25 s since syncTime_ the voice is at 1.0: a 1.2 s
// clip still sounds, a 1.0 s clip has ended.
bool AudioSource::Sounding(const Voice& v, double now) const {
    if (!v.clip || v.clip->Length() <= 0.0) {
        return false;
    }
    // `loop` belongs to the main clip alone; a one-shot on a looping source still ends.
    if (&v == &main_ && loop) {
        return true;
    }
    return v.position + (now - syncTime_) * std::abs(pitch) + kTimeEpsilon < v.clip->Length();
}

// The voices share one syncTime_, so all of them must move by the same advance here. The whole
// span counts at the present pitch, and a negative pitch moves forward like a positive one.
void AudioSource::Sync(double now) {
    const double advance = (now - syncTime_) * std::abs(pitch);
    // Set before the early return, so a span spent at pitch 0 is used up and cannot be counted
    // later at another pitch.
    syncTime_ = now;
    if (advance <= 0.0) {
        return;
    }
    if (mainPlaying_) {
        const double len = main_.clip ? main_.clip->Length() : 0.0;
        main_.position += advance;
        if (loop && len > 0.0) {
            // Keeps the overshoot: a 2 s clip at 1.9 advanced by 0.3 goes on at 0.2.
            main_.position = std::fmod(main_.position, len);
        } else if (main_.position + kTimeEpsilon >= len) {
            mainPlaying_ = false;
            main_.sound.reset();
            main_.stream.reset();
        }
    }
    for (auto& v : oneShots_) {
        v.position += advance;
    }
    // The clip is read without a null check because PlayOnce lets no null clip in.
    std::erase_if(oneShots_,
                  [](const Voice& v) { return v.position + kTimeEpsilon >= v.clip->Length(); });
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("the audio source of " + Owner().Path() +
                     " cannot play: it is disabled or its object is inactive");
        return;
    }
    // Must come before the new voice is stored: its position 0 holds for syncTime_, so with an
    // older syncTime_ the clip would begin partway in.
    Sync(Now());
    main_ = Voice{clip, 0.0, 1.0f, nullptr, nullptr};
    mainPlaying_ = clip != nullptr;
    if (Trace::Enabled()) {
        Trace::Emit("audio.play", {{"path", Owner().Path()},
                                   {"clip", ClipName(clip)},
                                   {"volume", volume},
                                   {"oneShot", false}});
    }
    tracedVolume_ = volume;
    if (clip) {
        OnPlay.Raise(*this, *clip);
    }
}

void AudioSource::PlayOnce(const AudioClip* once, float volumeScale) {
    if (!once) {
        Log::Warning("the audio source of " + Owner().Path() + " was asked to play no clip once");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("the audio source of " + Owner().Path() +
                     " cannot play: it is disabled or its object is inactive");
        return;
    }
    Sync(Now());
    // A clip of no length gets no voice, yet the trace and OnPlay still report it.
    if (once->Length() > 0.0) {
        oneShots_.push_back(Voice{once, 0.0, volumeScale, nullptr, nullptr});
    }
    if (Trace::Enabled()) {
        Trace::Emit("audio.play", {{"path", Owner().Path()},
                                   {"clip", once->Name()},
                                   {"volume", volume * volumeScale},
                                   {"oneShot", true}});
    }
    tracedVolume_ = volume;
    OnPlay.Raise(*this, *once);
}

void AudioSource::Stop() {
    // Asked before the state is cleared. A source whose sounds have already run out leaves no
    // audio.stop in the trace.
    const bool was = IsPlaying();
    mainPlaying_ = false;
    main_.sound.reset();
    main_.stream.reset();
    oneShots_.clear();
    if (was && Trace::Enabled()) {
        Trace::Emit("audio.stop", {{"path", Owner().Path()}});
    }
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    // mainPlaying_ stays true past the clip's end until the next Sync, so the position is checked
    // as well.
    if (mainPlaying_ && Sounding(main_, now)) {
        return true;
    }
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const Voice& v) { return Sounding(v, now); });
}

float AudioSource::Time() const {
    // Sounding also ensures a clip with a length above 0, which the fmod below needs.
    if (!mainPlaying_ || !Sounding(main_, Now())) {
        return 0.0f;
    }
    double at = main_.position + (Now() - syncTime_) * std::abs(pitch);
    const double len = main_.clip->Length();
    return static_cast<float>(loop ? std::fmod(at, len) : std::min(at, len));
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Add(this);
    syncTime_ = Now();
    tracedVolume_ = volume;
    // Back to the initial value, so a gain from before the source was disabled is not carried
    // over.
    mixedLeft_ = -1.0f;
    if (playOnEnable && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* system = AudioSystem::Find()) {
        system->Remove(this);
    }
}

std::vector<AudioSource*> AudioSource::AllActive() {
    std::vector<AudioSource*> out;
    if (AudioSystem* system = AudioSystem::Find()) {
        for (AudioSource* s : system->Sources()) {
            // Entries can be null, so each is checked before use.
            if (s && s->IsActiveAndEnabled()) {
                out.push_back(s);
            }
        }
    }
    return out;
}

REGISTER_COMPONENT(AudioSource, field("clip", &AudioSource::clip),
                   field("volume", &AudioSource::volume), field("pitch", &AudioSource::pitch),
                   field("loop", &AudioSource::loop), field("mute", &AudioSource::mute),
                   field("playOnEnable", &AudioSource::playOnEnable),
                   field("spatialBlend", &AudioSource::spatialBlend),
                   field("minDistance", &AudioSource::minDistance),
                   field("maxDistance", &AudioSource::maxDistance));

}  // namespace platform
