#pragma once
// The frame-counted gaze dwell shared by the menu button and the world item:
// the counter runs 1 to 100, one step per frame, showing 1 to 99 on the
// shared progress bar; on the hundredth step (99 frames after the first) the
// bar is cleared and `fire` runs.
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"

namespace vr::detail {

// `fire` must outlive the routine (it is a field of the script that runs it).
platform::Routine FrameDwell(const platform::SceneEvent& fire);

}  // namespace vr::detail
