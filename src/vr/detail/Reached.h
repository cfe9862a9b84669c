#pragma once
// Comparing accumulated frame times against a limit.

namespace vr::detail {

// Close enough to `limit` to count as reached: sums of frame times drift by
// a few ulps, and a dwell of exactly N frames must not slip to N + 1.
inline bool Reached(double value, double limit) {
    return value >= limit - 1e-6;
}

}  // namespace vr::detail
