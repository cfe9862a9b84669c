#pragma once
// A state hook: entering its state plays `TrexRoar` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TrexRoarStrong : public episodes::detail::PlayClipOnEnter<TrexRoarStrong> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TrexRoar = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TrexRoarStrong::TrexRoar;
};
