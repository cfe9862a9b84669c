/*
 * Picks the throwing or the logging play helper from the hook's MissingSource choice, which keeps
 * those helpers out of the template's header.
 */
#include "episodes/detail/PlayClipOnEnter.h"

#include "episodes/detail/AnimatedObject.h"

namespace episodes::detail {

void PlayEnteredClip(platform::Animator& animator, const platform::AudioClip* clip,
                     MissingSource missing) {
    if (missing == MissingSource::Logged) {
        PlayOnAnimatedOrLog(animator, clip, "Audio Source Not Found");
    } else {
        PlayOnAnimated(animator, clip);
    }
}

}  // namespace episodes::detail
