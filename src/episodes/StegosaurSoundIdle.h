#pragma once
// A state hook: entering its state plays `StegosaurSound` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class StegosaurSoundIdle : public episodes::detail::PlayClipOnEnter<StegosaurSoundIdle> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* StegosaurSound = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &StegosaurSoundIdle::StegosaurSound;
};
