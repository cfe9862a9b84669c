#pragma once
// Internal: when a timed wait or a scheduled call falls due.
//
// The clock is a sum of frame steps in double precision, and durations reach
// the engine as the game's floats, or as a float plus a double ("the clip's
// length + 0.1 s"). Either rounding may put a wait of exactly N frames a hair
// past frame N, and it would land one frame late. The due time is therefore
// pulled back by 1e-9 s plus a float's rounding of the duration: far less than
// any frame (at 1,000 fps, a wait of 1,000 s moves by a tenth of a frame), so a
// wait never lands early by a frame either.
#include <cmath>
#include <limits>

namespace platform::detail {

// Seconds of slack a clock value may lack and still count as reached.
inline constexpr double kClockSlack = 1e-9;

// The first clock value at which a wait of `seconds` begun at clock value
// `base` counts as over. Waits due in one frame still run in the order of
// base + seconds (then of their beginning): the slack decides the frame only.
inline double ReadyTime(double base, double seconds) {
    const double rounding = std::abs(seconds) * std::numeric_limits<float>::epsilon();
    return base + seconds - (kClockSlack + rounding);
}

}  // namespace platform::detail
