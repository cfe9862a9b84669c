/*
 * Reaches components on the object that owns an animator and changes them for the state hooks.
 * SourceOf and WalkOf turn a missing component into an exception naming the object's path;
 * PlayOnAnimated and SetWalk call them first, so nothing has changed when they throw.
 * PlayOnAnimatedOrLog does its own lookup, since absence is no failure there.
 */
#include "episodes/detail/AnimatedObject.h"

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace episodes::detail {

AudioSource& SourceOf(Animator& animator) {
    auto* source = animator.Owner().GetComponent<AudioSource>();
    if (!source) {
        throw std::runtime_error(animator.Owner().Path() + " has no audio source");
    }
    return *source;
}

WalkForward& WalkOf(Animator& animator) {
    auto* walk = animator.Owner().GetComponent<WalkForward>();
    if (!walk) {
        throw std::runtime_error(animator.Owner().Path() + " has no WalkForward");
    }
    return *walk;
}

void PlayOnAnimated(Animator& animator, const AudioClip* clip) {
    AudioSource& source = SourceOf(animator);
    // The clip goes in before Play, which starts whatever the source holds.
    source.clip = clip;
    source.Play();
}

void PlayOnAnimatedOrLog(Animator& animator, const AudioClip* clip, std::string_view message) {
    auto* source = animator.Owner().GetComponent<AudioSource>();
    if (!source) {
        Log::Debug(message);
        return;
    }
    source->clip = clip;
    source->Play();
}

void SetWalk(Animator& animator, float speed, float rotationSpeed) {
    WalkForward& walk = WalkOf(animator);
    walk.speed = speed;
    walk.RotationSpeed = rotationSpeed;
}

}  // namespace episodes::detail
