#pragma once
// Playing a clip at a place of the scene, shared by the episode scripts: the
// place is an object carrying an audio source, and a new clip cuts off what
// that source played. A place or source missing from the scene skips the
// sound; the script says so once per place (the schedules come back to the
// same place again and again), so a half-built scene still runs and its log
// stays readable.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/WarningOnce.h"

namespace episodes::detail {

// The places a script has already reported as unusable.
class MissingPlaces {
  public:
    explicit MissingPlaces(const char* who) : who_(who) {}

    // The audio source of `place` (the script's field `field`), or null with
    // a warning the first time that field fails.
    platform::AudioSource* SourceAt(const platform::Ref<platform::SceneObject>& place,
                                    const char* field) {
        platform::SceneObject* object = place.Get();
        auto* source = object ? object->GetComponent<platform::AudioSource>() : nullptr;
        if (!source && reported_.First(field)) {
            platform::Log::Warning(
                std::string(who_) + ": " + field +
                (object ? " (" + object->Path() + ") has no audio source" : " is not set") +
                ", its sounds are not played");
        }
        return source;
    }

    // Plays `clip` on the source of `place` from its start, cutting off its clip.
    // A scene that leaves the clip unset keeps that animal silent: nothing plays
    // and the place keeps what it was playing.
    void PlayClipOn(const platform::Ref<platform::SceneObject>& place, const char* field,
                    const platform::AudioClip* clip) {
        platform::AudioSource* source = SourceAt(place, field);
        if (source && clip) {
            source->clip = clip;
            source->Play();
        }
    }

    // Starts the source of `place` with the clip it already holds.
    void PlayHeldClip(const platform::Ref<platform::SceneObject>& place, const char* field) {
        if (platform::AudioSource* source = SourceAt(place, field)) {
            source->Play();
        }
    }

  private:
    const char* who_;
    platform::WarningOnce reported_;  // by field name
};

}  // namespace episodes::detail
