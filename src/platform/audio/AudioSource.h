#pragma once
// A sound emitter on an object. It plays one clip at a time (Play cuts off
// what it played and starts `clip` from the beginning) plus any number of
// one-shots laid over it (PlayOnce), each to its own end. Playback runs on
// scaled game time times the pitch: a time scale of 0 holds every sound,
// and while the application is paused no time passes. The state below and
// the trace (audio.play, audio.stop, audio.volume) tell what a player
// hears; the mixer (AudioMixer) turns the same state into sound.
//
// A positional source (spatialBlend 1) sounds from its object: louder near
// the listener (the main camera), panned to the side it is on. A 2D source
// (spatialBlend 0: music, interface clicks) sounds the same in both ears
// wherever it is.
//
// A source stops when it is disabled or its object deactivated; with
// playOnEnable it plays `clip` each time it becomes enabled on an active
// object.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
  public:
    // --- fields set in scene data ------------------------------------------
    const AudioClip* clip = nullptr;
    float volume = 1.0f;  // 0 (silent) to 1 (full)
    float pitch = 1.0f;   // playback rate; 1 is normal
    bool loop = false;
    bool mute = false;
    bool playOnEnable = false;
    float spatialBlend = 1.0f;  // 0: 2D (both ears alike), 1: positional at the object
    float minDistance =
        5.0f;  // metres: full volume up to here, then volume * minDistance / distance
    float maxDistance = 300.0f;  // metres: no quieter beyond this

    // Plays `clip` from its start, cutting off the clip it played (one-shots
    // go on). Without a clip it plays silence: nothing is playing afterwards.
    void Play();
    // Plays `once` to its end over whatever the source plays, at `volume`
    // times `volumeScale`; a warning when `once` is null.
    void PlayOnce(const AudioClip* once, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    // The clip or a one-shot has time left (a looping clip always has).
    bool IsPlaying() const;
    // Seconds into the clip (0 when it does not play).
    float Time() const;

    // Raised on the game thread each time a source starts a clip (Play) or a
    // one-shot (PlayOnce), after the source's state says so.
    static Notification<AudioSource&, const AudioClip&> OnPlay;

    // Every enabled source on an active object in the loaded scenes, in the
    // order they were enabled; the list is a copy, valid until objects change.
    static std::vector<AudioSource*> AllActive();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    friend class AudioMixer;
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0.0;  // seconds into the clip at syncTime_
        float volumeScale = 1.0f;
        // What the mixer plays the clip from, taken when it first mixes the
        // voice and held while the voice sounds: the clip's samples, or for
        // a long clip its stream.
        std::shared_ptr<const SynthSound> sound;
        std::shared_ptr<SoundStream> stream;
    };
    // Brings every voice to the present and drops the ones that ended.
    void Sync(double now);
    double Now() const;
    bool Sounding(const Voice& v, double now) const;

    Voice main_;
    bool mainPlaying_ = false;
    std::vector<Voice> oneShots_;
    double syncTime_ = 0.0;
    float tracedVolume_ = 1.0f;
    int systemIndex_ = -1;
    // The ear gains the mixer used last, so a change glides over one block.
    float mixedLeft_ = -1.0f, mixedRight_ = 0.0f;
};

}  // namespace platform
