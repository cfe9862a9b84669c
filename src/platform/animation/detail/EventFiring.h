#pragma once
// Which events a step of clip or state time passes, and calling them.
//
// Times are unbounded clip time (before wrapping). Once and ClampForever
// clips have each event once, at its time. In a loop an event at e happens
// at e + k*len; in ping-pong at 2k*len + e going forward and 2k*len + 2len - e
// coming back (the turning points once). A step from `from` to `to` (either
// way) passes the moments in (from, to], or [from, to] when `fromIncluded`
// (the step starts where the clip was started or moved to); where a loop's
// pass ends the next begins, and starting there only the pass ahead counts.
// Moments within 1e-6 s count as reached, since times add up frame by frame.
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationEvent.h"
#include "platform/animation/WrapMode.h"

namespace platform {
class SceneObject;
}

namespace platform::detail {

constexpr double kEventEpsilon = 1e-6;
// Passes of a loop walked in one step at most (a huge speed would otherwise spin).
constexpr double kMaxEventCycles = 1000.0;

// Calls `fire(event)` for every event the step passes, in the order played.
// `events` are sorted by time.
template <class F>
void ForEachPassedEvent(const std::vector<AnimationEvent>& events, double len, WrapMode wrap,
                        double from, double to, bool fromIncluded, F&& fire) {
    if (events.empty() || (from == to && !fromIncluded)) {
        return;
    }
    const double eps = kEventEpsilon;
    const bool forward = to >= from;
    auto reached = [&](double at) {
        if (forward) {
            return (fromIncluded ? at + eps >= from : at > from + eps) && at <= to + eps;
        }
        return (fromIncluded ? at - eps <= from : at < from - eps) && at >= to - eps;
    };
    const size_t n = events.size();
    auto nth = [&](size_t i, bool ascending) -> const AnimationEvent& {
        return events[ascending ? i : n - 1 - i];
    };
    if (wrap == WrapMode::Once || wrap == WrapMode::ClampForever) {
        for (size_t i = 0; i < n; ++i) {
            const AnimationEvent& e = nth(i, forward);
            if (reached(e.time)) {
                fire(e);
            }
        }
        return;
    }
    const bool ping = wrap == WrapMode::PingPong;
    const double period = ping ? 2.0 * len : len;
    const double lo = std::min(from, to), hi = std::max(from, to);
    const double last = std::floor((hi + eps) / period);
    const double first = std::max(std::floor((lo - eps) / period), last - kMaxEventCycles);
    for (double c = 0; c <= last - first; c += 1.0) {
        const double base = (forward ? first + c : last - c) * period;
        if (!ping) {
            for (size_t i = 0; i < n; ++i) {
                const AnimationEvent& e = nth(i, forward);
                const bool behind = forward ? e.time + eps >= len : e.time <= eps;
                const bool atStart = fromIncluded && std::abs(base + e.time - from) <= eps;
                if (!(behind && atStart) && reached(base + e.time)) {
                    fire(e);
                }
            }
            continue;
        }
        // The forward leg, then the way back; the other way round when playing backwards.
        for (int leg = 0; leg < 2; ++leg) {
            const bool out = (leg == 0) == forward;
            for (size_t i = 0; i < n; ++i) {
                const AnimationEvent& e = nth(i, out == forward);
                if (out ? reached(base + e.time)
                        : e.time > 0.0f && e.time < len && reached(base + period - e.time)) {
                    fire(e);
                }
            }
        }
    }
}

// Calls the event's method on every script of `object` whose type registers
// it, catching what they throw; when none has it, the log names `source`
// ("clip \"Ride\"", "state \"Walk\"") and the method.
void CallEventMethod(SceneObject& object, const AnimationEvent& event, std::string_view source);

}  // namespace platform::detail
