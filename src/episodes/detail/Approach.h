#pragma once
// The glide back to a resting point shared by the flyer's landing and the
// jumpers' returns. Each frame it moves the object a growing share of the way
// from where it stands toward `target`: the share t grows by `rate` x frame
// time and is used clamped to 1. The loop tests the share it had before the
// step, so a glide with limit 1 makes its last step at t >= 1 and lands exactly
// on the point, while one with limit 0.5 stops a little short of it (the
// shortfall shrinks as the frame rate grows). `busy` is set for the whole
// glide, including the frame after the last step.
#include <glm/glm.hpp>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace episodes::detail {

// Runs as a routine of a script on `self`; `busy` must outlive it (a field of
// that script). `rate` is per second of scaled game time.
platform::Routine Approach(platform::SceneObject& self, glm::vec3 target, float rate, float limit,
                           bool& busy);

}  // namespace episodes::detail
