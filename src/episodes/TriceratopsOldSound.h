#pragma once
// A state hook: entering its state plays `TriceSoundOld` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TriceratopsOldSound : public episodes::detail::PlayClipOnEnter<TriceratopsOldSound> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TriceSoundOld = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TriceratopsOldSound::TriceSoundOld;
};
