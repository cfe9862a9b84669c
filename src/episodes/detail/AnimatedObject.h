#pragma once
// What the dinosaurs' state hooks do to the object their animator runs on.
// Most hooks treat a missing audio source or path follower as a fault of the
// animation data: they throw, and the animator logs the failure with the hook,
// state and object while the animation carries on. The few hooks that must
// stay quiet in half-built scenes use the *OrLog forms instead, which write
// their fixed message and change nothing.
#include <string_view>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "paths/WalkForward.h"

namespace episodes::detail {

// The audio source of the animator's object; throws when it has none.
platform::AudioSource& SourceOf(platform::Animator& animator);
// The patrol of the animator's object; throws when it has none.
WalkForward& WalkOf(platform::Animator& animator);

// Plays `clip` on the animated object's source from its start, cutting off
// what that source played; throws when there is no source.
void PlayOnAnimated(platform::Animator& animator, const platform::AudioClip* clip);
// As PlayOnAnimated, but a missing source writes `message` to the log instead.
void PlayOnAnimatedOrLog(platform::Animator& animator, const platform::AudioClip* clip,
                         std::string_view message);

// Sets the animated object's walk speed (metres per second) and turn rate.
void SetWalk(platform::Animator& animator, float speed, float rotationSpeed);

}  // namespace episodes::detail
