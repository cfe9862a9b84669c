/*
 * Maps easing curves between enum values, functions and names through one compile-time table.
 * kCurves is indexed by the enum's number, and the lookups by Ease as well as the arithmetic in
 * EaseFromName rest on its order: linear first, then In, Out and InOut of each family in turn. A
 * static_assert holds the table to the enum's order. Scene data enters through
 * FieldTraits<Ease>::Read, which passes strings on to EaseFromName.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>
#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

// Wraps a library curve as a plain function, so that each instance can sit in the table as an
// EaseFunction pointer.
template <class Curve>
float Run(float p) {
    // The library's curves miss the exact ends for some families (the
    // exponential ones start at 2^-10); a tween must start and land exactly.
    if (p <= 0.0f) {
        return 0.0f;
    }
    if (p >= 1.0f) {
        return 1.0f;
    }
    // The result is not clamped, so curves that overshoot keep their values outside 0..1.
    return Curve::run(p, 0.0f, 1.0f);
}

using E = tweeny::easing;

struct Entry {
    Ease ease;
    std::string_view name;
    EaseFunction fn;
};

constexpr std::array<Entry, 31> kCurves{{
    {Ease::Linear, "linear", Run<E::linearEasing>},
    {Ease::InQuad, "easeInQuad", Run<E::quadraticInEasing>},
    {Ease::OutQuad, "easeOutQuad", Run<E::quadraticOutEasing>},
    {Ease::InOutQuad, "easeInOutQuad", Run<E::quadraticInOutEasing>},
    {Ease::InCubic, "easeInCubic", Run<E::cubicInEasing>},
    {Ease::OutCubic, "easeOutCubic", Run<E::cubicOutEasing>},
    {Ease::InOutCubic, "easeInOutCubic", Run<E::cubicInOutEasing>},
    {Ease::InQuart, "easeInQuart", Run<E::quarticInEasing>},
    {Ease::OutQuart, "easeOutQuart", Run<E::quarticOutEasing>},
    {Ease::InOutQuart, "easeInOutQuart", Run<E::quarticInOutEasing>},
    {Ease::InQuint, "easeInQuint", Run<E::quinticInEasing>},
    {Ease::OutQuint, "easeOutQuint", Run<E::quinticOutEasing>},
    {Ease::InOutQuint, "easeInOutQuint", Run<E::quinticInOutEasing>},
    {Ease::InSine, "easeInSine", Run<E::sinusoidalInEasing>},
    {Ease::OutSine, "easeOutSine", Run<E::sinusoidalOutEasing>},
    {Ease::InOutSine, "easeInOutSine", Run<E::sinusoidalInOutEasing>},
    {Ease::InExpo, "easeInExpo", Run<E::exponentialInEasing>},
    {Ease::OutExpo, "easeOutExpo", Run<E::exponentialOutEasing>},
    {Ease::InOutExpo, "easeInOutExpo", Run<E::exponentialInOutEasing>},
    {Ease::InCirc, "easeInCirc", Run<E::circularInEasing>},
    {Ease::OutCirc, "easeOutCirc", Run<E::circularOutEasing>},
    {Ease::InOutCirc, "easeInOutCirc", Run<E::circularInOutEasing>},
    {Ease::InElastic, "easeInElastic", Run<E::elasticInEasing>},
    {Ease::OutElastic, "easeOutElastic", Run<E::elasticOutEasing>},
    {Ease::InOutElastic, "easeInOutElastic", Run<E::elasticInOutEasing>},
    {Ease::InBack, "easeInBack", Run<E::backInEasing>},
    {Ease::OutBack, "easeOutBack", Run<E::backOutEasing>},
    {Ease::InOutBack, "easeInOutBack", Run<E::backInOutEasing>},
    {Ease::InBounce, "easeInBounce", Run<E::bounceInEasing>},
    {Ease::OutBounce, "easeOutBounce", Run<E::bounceOutEasing>},
    {Ease::InOutBounce, "easeInOutBounce", Run<E::bounceInOutEasing>},
}};

// An entry left out would be value-initialised to Ease::Linear, so a table with fewer than 31 rows
// fails this check too.
static_assert(
    [] {
        for (size_t i = 0; i < kCurves.size(); ++i) {
            if (kCurves[i].ease != static_cast<Ease>(i)) {
                return false;
            }
        }
        return true;
    }(),
    "the curve table is indexed by Ease and must list the curves in its order");

// Copied out of the table at compile time, so AllEases can return a span over static storage that
// stays valid.
constexpr std::array<Ease, 31> kAll = [] {
    std::array<Ease, 31> all{};
    for (size_t i = 0; i < kCurves.size(); ++i) {
        all[i] = kCurves[i].ease;
    }
    return all;
}();

// Each family's short name (as in the usual names) and long name.
struct Family {
    std::string_view shortName;
    std::string_view longName;
};
// The order must follow the families in kCurves, because a position here selects the rows there;
// the static_assert does not cover this list.
constexpr std::array<Family, 10> kFamilies{{{"quad", "quadratic"},
                                            {"cubic", "cubic"},
                                            {"quart", "quartic"},
                                            {"quint", "quintic"},
                                            {"sine", "sinusoidal"},
                                            {"expo", "exponential"},
                                            {"circ", "circular"},
                                            {"elastic", "elastic"},
                                            {"back", "back"},
                                            {"bounce", "bounce"}}};

}  // namespace

float EaseValue(Ease ease, float p) {
    return EaseFunctionOf(ease)(p);
}

// The cast turns a negative value into a huge index, so one comparison catches both ends. Anything
// out of range gets the linear curve, so callers never receive a null pointer.
EaseFunction EaseFunctionOf(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kCurves.size() ? kCurves[i].fn : kCurves[0].fn;
}

// Out of range gives an empty view; the other views point at string literals and stay valid.
std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kCurves.size() ? kCurves[i].name : std::string_view{};
}

std::span<const Ease> AllEases() {
    return kAll;
}

// Normalises first ("Ease-In_Out Back" becomes "easeinoutback"), then peels off "ease", the
// direction and the family. A missing part gives nullopt, so "easeIn" alone is refused.
std::optional<Ease> EaseFromName(std::string_view name) {
    std::string s;
    for (char c : name) {
        if (c != '-' && c != '_' && c != ' ') {
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (s == "linear") {
        return Ease::Linear;
    }
    std::string_view rest = s;
    if (rest.substr(0, 4) != "ease") {
        return std::nullopt;
    }
    rest.remove_prefix(4);
    int mode;  // 0 in, 1 out, 2 in-out: the order of each family's curves
    // "inout" must be tried before "in": otherwise "inoutback" would leave "outback", which
    // matches no family.
    if (rest.substr(0, 5) == "inout") {
        mode = 2;
        rest.remove_prefix(5);
    } else if (rest.substr(0, 2) == "in") {
        mode = 0;
        rest.remove_prefix(2);
    } else if (rest.substr(0, 3) == "out") {
        mode = 1;
        rest.remove_prefix(3);
    } else {
        return std::nullopt;
    }
    for (size_t f = 0; f < kFamilies.size(); ++f) {
        if (rest == kFamilies[f].shortName || rest == kFamilies[f].longName) {
            // Row 0 is linear and each family takes three rows. For "easeOutBack", f is 8 and mode
            // is 1, so the row is 1 + 24 + 1 = 26, Ease::OutBack.
            return kCurves[1 + f * 3 + static_cast<size_t>(mode)].ease;
        }
    }
    return std::nullopt;
}

// Writes out only on success; a failure is reported through ctx and leaves out as it was.
bool FieldTraits<Ease>::Read(const nlohmann::json& j, Ease& out, FieldContext& ctx) {
    if (j.is_string()) {
        if (auto e = EaseFromName(j.get<std::string>())) {
            out = *e;
            return true;
        }
        std::string names;
        for (const auto& c : kCurves) {
            names += (names.empty() ? "" : ", ") + std::string(c.name);
        }
        ctx.Fail("unknown easing " + DescribeJson(j) + " (one of: " + names + ")");
        return false;
    }
    ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
    return false;
}

}  // namespace platform
