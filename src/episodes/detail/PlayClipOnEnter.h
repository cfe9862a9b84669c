#pragma once
// The base of the hooks that play a clip when their state is entered. Each
// such hook is a class of its own, since the controllers' data names it, with
// one clip field under the game's own name; the base plays whatever that field
// holds, from its start, on the animated object's audio source, cutting off
// what the source played. A hook names its field once, beside it:
//
//   class TrexRoarStrong : public PlayClipOnEnter<TrexRoarStrong> {
//     public:
//       const platform::AudioClip* TrexRoar = nullptr;
//       static constexpr auto kClip = &TrexRoarStrong::TrexRoar;
//   };
//
// and registers that field under its name (REGISTER_STATE_HOOK). A missing
// audio source is a failure of the hook, which the animator logs with hook,
// state and object, unless the hook says MissingSource::Logged: then it only
// writes "Audio Source Not Found" to the log.
#include "platform/animation/AnimationStateHook.h"
#include "platform/audio/AudioClip.h"

namespace episodes::detail {

enum class MissingSource { Fails, Logged };

// Plays `clip` on the animated object's source as described above.
void PlayEnteredClip(platform::Animator& animator, const platform::AudioClip* clip,
                     MissingSource missing);

template <class Hook, MissingSource kMissing = MissingSource::Fails>
class PlayClipOnEnter : public platform::AnimationStateHook {
  public:
    // Called by the animator when the hook's state is entered.
    void OnEntered(platform::Animator& animator, const platform::StateInfo&, int) final {
        PlayEnteredClip(animator, static_cast<const Hook&>(*this).*Hook::kClip, kMissing);
    }
};

}  // namespace episodes::detail
