#pragma once
// Playing a clip at a place of the scene, shared by the episode scripts: the
// place is an object carrying an audio source, and a new clip cuts off what
// that source played. A place or source missing from the scene skips the
// sound with a warning naming the place, so a half-built scene still runs.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace episodes::detail {

// The audio source of `place`, or null with a warning saying who wanted it.
inline platform::AudioSource* SourceAt(const platform::Ref<platform::SceneObject>& place,
                                       const char* field, const char* who) {
    platform::SceneObject* object = place.Get();
    if (!object) {
        platform::Log::Warning(std::string(who) + ": " + field + " is not set, no sound played");
        return nullptr;
    }
    auto* source = object->GetComponent<platform::AudioSource>();
    if (!source) {
        platform::Log::Warning(std::string(who) + ": " + field + " (" + object->Path() +
                               ") has no audio source, no sound played");
    }
    return source;
}

// Plays `clip` on the source of `place` from its start, cutting off its clip.
inline void PlayClipOn(const platform::Ref<platform::SceneObject>& place, const char* field,
                       const platform::AudioClip* clip, const char* who) {
    if (platform::AudioSource* source = SourceAt(place, field, who)) {
        source->clip = clip;
        source->Play();
    }
}

// Starts the source of `place` with the clip it already holds.
inline void PlayHeldClip(const platform::Ref<platform::SceneObject>& place, const char* field,
                         const char* who) {
    if (platform::AudioSource* source = SourceAt(place, field, who)) {
        source->Play();
    }
}

}  // namespace episodes::detail
