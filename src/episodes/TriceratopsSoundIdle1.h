#pragma once
// A state hook: entering its state plays `TriceSoundIdle1` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TriceratopsSoundIdle1 : public episodes::detail::PlayClipOnEnter<TriceratopsSoundIdle1> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TriceSoundIdle1 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TriceratopsSoundIdle1::TriceSoundIdle1;
};
