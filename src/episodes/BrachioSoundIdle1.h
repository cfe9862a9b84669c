#pragma once
// A state hook: entering its state plays `BrachioIdle1` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class BrachioSoundIdle1 : public episodes::detail::PlayClipOnEnter<BrachioSoundIdle1> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* BrachioIdle1 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &BrachioSoundIdle1::BrachioIdle1;
};
