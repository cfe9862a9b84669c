#pragma once
// A state hook: entering its state plays `TriceSoundYoungIdle2` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TriceratopsYoungSoundIdle2
    : public episodes::detail::PlayClipOnEnter<TriceratopsYoungSoundIdle2> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TriceSoundYoungIdle2 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TriceratopsYoungSoundIdle2::TriceSoundYoungIdle2;
};
