/*
 * Reads the event list of an asset into checked, time-ordered events. Each entry passes through
 * the strict readers, with its path built up along the way, so a failure names a place such as
 * "events[1].time". The first bad entry throws and no list is returned.
 */
#include "platform/animation/detail/AssetJson.h"

#include <algorithm>

namespace platform::detail {

namespace {
MethodArg ReadArg(const nlohmann::json& v, const std::string& where) {
    if (v.is_boolean()) {
        return MethodArg(v.get<bool>());
    }
    // Must come before is_number, which is true for integers too. So 2 becomes an integer argument
    // and 2.0 a float.
    if (v.is_number_integer()) {
        const auto whole = JsonWholeNumberOf<int>(v);
        if (!whole) {
            AssetFail(where, "the number " + v.dump() + " is beyond the range of an integer");
        }
        return MethodArg(*whole);
    }
    if (v.is_number()) {
        // Checked as a double first, since narrowing an oversized number to float would lose its
        // value.
        if (!FitsFloat(v.get<double>())) {
            AssetFail(where, "the number " + v.dump() + " is beyond the range of a float");
        }
        return MethodArg(v.get<float>());
    }
    if (v.is_string()) {
        return MethodArg(v.get<std::string>());
    }
    if (v.is_null()) {
        // An explicit null gives a default-made argument.
        return {};
    }
    AssetFail(where, "an event argument is a number, a boolean or a text, got " + DescribeJson(v));
}
}  // namespace

std::vector<AnimationEvent> AssetEvents(const nlohmann::json& j, const std::string& where,
                                        float length) {
    std::vector<AnimationEvent> events;
    AssetList(j, where);
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = AssetPath(where, i);
        const auto& e = AssetObject(j[i], at, {"time", "method", "arg"});
        AnimationEvent event;
        event.time = AssetNumber(AssetRequired(e, "time", at), AssetPath(at, "time"));
        event.method = AssetText(AssetRequired(e, "method", at), AssetPath(at, "method"));
        if (e.contains("arg")) {
            event.arg = ReadArg(e["arg"], AssetPath(at, "arg"));
        }
        // Both ends count as inside: a 2 s clip accepts events at 0 and at 2.
        if (event.time < 0.0f || event.time > length) {
            AssetFail(AssetPath(at, "time"),
                      "an event lies within 0 to " + std::to_string(length) + " s");
        }
        events.push_back(std::move(event));
    }
    // The data may list events in any order; the stable sort keeps those with equal times in the
    // order they were written.
    std::stable_sort(
        events.begin(), events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return events;
}

}  // namespace platform::detail
