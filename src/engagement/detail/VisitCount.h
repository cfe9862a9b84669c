#pragma once
// Visit counters live in the preferences for the whole life of an installation: one more
// visit than the largest count stays at the largest count instead of wrapping negative.
#include <limits>

namespace engagement::detail {

// `visits` + 1, or `visits` once it is the largest int.
constexpr int OneMoreVisit(int visits) {
    return visits == std::numeric_limits<int>::max() ? visits : visits + 1;
}

}  // namespace engagement::detail
