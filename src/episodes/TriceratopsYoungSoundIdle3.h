#pragma once
// A state hook: entering its state plays `TriceSoundYoungIdle3` on the animated object's
// audio source, cutting off what it played. Without a source it only writes
// "Audio Source Not Found" to the log.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TriceratopsYoungSoundIdle3
    : public episodes::detail::PlayClipOnEnter<TriceratopsYoungSoundIdle3,
                                               episodes::detail::MissingSource::Logged> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TriceSoundYoungIdle3 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TriceratopsYoungSoundIdle3::TriceSoundYoungIdle3;
};
