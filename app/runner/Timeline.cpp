#include "app/runner/Timeline.h"

#include <cstdio>

namespace runner {
namespace {

std::string Str(const nlohmann::ordered_json& line, const char* key) {
    if (!line.contains(key)) {
        return {};
    }
    const auto& v = line[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

std::string Timeline::Describe(const nlohmann::ordered_json& line) {
    std::string event = Str(line, "event");
    if (event == "scene.load") {
        return "loading scene \"" + Str(line, "scene") + "\" (" + Str(line, "mode") + ")";
    }
    if (event == "scene.active") {
        scene_ = Str(line, "scene");
        return "scene \"" + scene_ + "\" is now active";
    }
    if (event == "vr.device") {
        std::string name = Str(line, "name");
        return name.empty() ? "the VR runtime drops its device (flat screen)"
                            : "the VR runtime loads the device \"" + name + "\"";
    }
    if (event == "vr.enabled") {
        return Str(line, "value") == "true" ? "VR rendering on" : "VR rendering off";
    }
    if (event == "object.active") {
        return (Str(line, "active") == "true" ? "shows " : "hides ") + Str(line, "path");
    }
    if (event == "pref.set") {
        return "remembers " + Str(line, "key") + " = " + Str(line, "value");
    }
    if (event == "pref.save") {
        return "saves the preferences";
    }
    if (event == "log") {
        return "log (" + Str(line, "level") + "): " + Str(line, "text");
    }
    if (event == "input.action") {
        return "the player: " + Str(line, "action");
    }
    // Anything else, told plainly: the event and its fields.
    std::string s = event;
    for (auto& [k, v] : line.items()) {
        if (k == "t" || k == "frame" || k == "event") {
            continue;
        }
        s += " " + k + "=" + (v.is_string() ? v.get<std::string>() : v.dump());
    }
    return s;
}

std::string Timeline::Format(const nlohmann::ordered_json& line,
                             const std::string& sentence) const {
    char head[64];
    std::snprintf(head, sizeof head, "%8.3f s  %-14s ", line.value("t", 0.0), scene_.c_str());
    return head + sentence;
}

}  // namespace runner
