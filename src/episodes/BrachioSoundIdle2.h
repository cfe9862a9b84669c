#pragma once
// A state hook: entering its state plays `BrachioIdle2` on the animated object's
// audio source, cutting off what it played. A missing source is a failure of
// the hook, which the animator logs.
#include "episodes/detail/PlayClipOnEnter.h"
#include "platform/audio/AudioClip.h"

class BrachioSoundIdle2 : public episodes::detail::PlayClipOnEnter<BrachioSoundIdle2> {
  public:
    // Set in the animator controller's data; lives for the whole process.
    const platform::AudioClip* BrachioIdle2 = nullptr;
    // The field PlayClipOnEnter plays.
    static constexpr auto kClip = &BrachioSoundIdle2::BrachioIdle2;
};
