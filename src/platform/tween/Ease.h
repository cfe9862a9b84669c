#pragma once
// Easing curves: how a tween's progress p (0 to 1, linear in time) maps to
// the share of the way from the start value to the end value. Every curve
// gives exactly 0 at p = 0 and exactly 1 at p = 1; "back" and "elastic"
// curves leave 0..1 in between.
//
// Names are the usual ones: "linear", then "ease" + "In", "Out" or "InOut" +
// a family: Quad, Cubic, Quart, Quint, Sine, Expo, Circ, Elastic, Back,
// Bounce. EaseFromName also takes them with hyphens or underscores and in
// any case ("ease-in-out-back"), and with the families' long names
// ("ease-in-exponential", "easeInQuadratic", "ease-out-sinusoidal").
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/FieldTraits.h"

namespace platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve's value at progress `p` (clamped to 0..1).
float EaseValue(Ease ease, float p);
// The curve as a plain function, for callers that evaluate it often.
using EaseFunction = float (*)(float p);
EaseFunction EaseFunctionOf(Ease ease);
// The usual name ("easeInOutBack").
std::string_view EaseName(Ease ease);
// The curve named `name` in any of the accepted spellings, or nullopt.
std::optional<Ease> EaseFromName(std::string_view name);
// Every curve, in declaration order.
std::span<const Ease> AllEases();

// Scene data names a curve in any accepted spelling.
template <>
struct FieldTraits<Ease> {
    static constexpr const char* kKind = "an easing name (\"linear\", \"easeInOutBack\", ...)";
    static bool Read(const nlohmann::json& j, Ease& out, FieldContext& ctx);
    static void Remap(Ease&, const CloneMap&) {}
};

}  // namespace platform
