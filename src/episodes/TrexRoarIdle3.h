#pragma once
// A state hook: entering its state plays `TrexRoarforIdle3` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TrexRoarIdle3 : public episodes::detail::PlayClipOnEnter<TrexRoarIdle3> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TrexRoarforIdle3 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TrexRoarIdle3::TrexRoarforIdle3;
};
