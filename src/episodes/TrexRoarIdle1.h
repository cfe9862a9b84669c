#pragma once
// A state hook: entering its state plays `TrexRoarforIdle1` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class TrexRoarIdle1 : public episodes::detail::PlayClipOnEnter<TrexRoarIdle1> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* TrexRoarforIdle1 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &TrexRoarIdle1::TrexRoarforIdle1;
};
