/*
 * Turns trace lines into sentences a person can read. Describe first lets Thinned drop repeats of
 * fast-changing events, then picks the wording by event name; an empty result means the line is to
 * be skipped. Format then puts the time and the current scene in front of the sentence. Two things
 * are remembered between lines, the active scene and when each thinned event was last told, so
 * lines must arrive in time order and be described before they are formatted.
 */
#include "app/runner/Timeline.h"

#include <cstdio>

namespace runner {
namespace {

// Gives any field as text: a string without its quotes, another value as its JSON, a missing key
// as "". That is why callers compare booleans with "true" and a JSON null with "null".
std::string Str(const nlohmann::ordered_json& line, const char* key) {
    // Needed because operator[] on a const object may not be used with a key that is absent.
    if (!line.contains(key)) {
        return {};
    }
    const auto& v = line[key];
    return v.is_string() ? v.get<std::string>()
                         : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Returns true when the line should be dropped. With the 0.5 s interval, a fill of one object at
// 2.0, 2.2 and 2.5 is told at 2.0, dropped at 2.2 and told again at 2.5. The last change of a
// burst can therefore go untold.
bool Timeline::Thinned(const nlohmann::ordered_json& line, const std::string& event) {
    double interval = 0.0;
    if (event == "camera.pose") {
        interval = 1.0;
    } else if (event == "material.offset" || event == "material.color" || event == "ui.fill" ||
               event == "ui.alpha" || event == "ui.value") {
        interval = 0.5;
    } else {
        return false;
    }
    // The path is part of the key, so two objects changing at once do not silence each other.
    std::string key = event + " " + Str(line, "path");
    double t = line.value("t", 0.0);
    auto it = lastTold_.find(key);
    // The slack lets through an event exactly one interval later even when rounding makes the
    // difference a little smaller.
    if (it != lastTold_.end() && t - it->second < interval - 1e-9) {
        return true;
    }
    // Stored for told lines alone. If dropped lines moved the time too, a change in every frame
    // would be told once and then not again while it lasted.
    lastTold_[key] = t;
    return false;
}

std::string Timeline::Describe(const nlohmann::ordered_json& line) {
    std::string event = Str(line, "event");
    if (Thinned(line, event)) {
        return {};
    }
    if (event == "camera.pose") {
        // Position must hold three numbers and rotation at least two, pitch before yaw; they are
        // read without a check.
        const auto& p = line["position"];
        const auto& r = line["rotation"];
        char text[160];
        std::snprintf(text, sizeof text, "the view is at (%.2f, %.2f, %.2f), pitch %.1f, yaw %.1f",
                      p[0].get<double>(), p[1].get<double>(), p[2].get<double>(),
                      r[0].get<double>(), r[1].get<double>());
        return text;
    }
    if (event == "animator.trigger") {
        return Str(line, "path") + " plays \"" + Str(line, "trigger") + "\"";
    }
    if (event == "pointer.enter") {
        return "the " + Str(line, "pointer") + " pointer rests on " + Str(line, "path");
    }
    if (event == "pointer.exit") {
        return "the " + Str(line, "pointer") + " pointer leaves " + Str(line, "path");
    }
    if (event == "pointer.click") {
        return Str(line, "path") + " is chosen";
    }
    if (event == "camera.cull") {
        std::string layers;
        const auto& d = line["distances"];
        // The index is the layer number, and layers with a distance of 0 are left out. Distances
        // [0, 0, 50, 0, 120] read "2 at 50 m, 4 at 120 m", and all zeros read "none".
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i].get<double>() > 0) {
                char part[48];
                std::snprintf(part, sizeof part, "%s%zu at %.0f m", layers.empty() ? "" : ", ", i,
                              d[i].get<double>());
                layers += part;
            }
        }
        return Str(line, "path") + " culls layers " + (layers.empty() ? "none" : layers);
    }
    if (event == "screen.sleep") {
        return Str(line, "timeout") == "never"
                   ? "the screen stays awake"
                   : "the screen may sleep (" + Str(line, "timeout") + ")";
    }
    if (event == "screen.fps") {
        return "the frame rate target is " + Str(line, "value") + " fps";
    }
    if (event == "analytics.event") {
        std::string param = Str(line, "param");
        // An event without a parameter may lack the field or carry a JSON null; both leave out the
        // "param=value" part.
        return "analytics: \"" + Str(line, "name") + "\"" +
               (param.empty() || param == "null" ? "" : " " + param + "=" + Str(line, "value"));
    }
    if (event == "ui.interactable") {
        return Str(line, "path") +
               (Str(line, "value") == "true" ? " can be chosen" : " cannot be chosen");
    }
    if (event == "ui.value") {
        return Str(line, "path") + " moves to " + Str(line, "value");
    }
    if (event == "remote.apply") {
        return "the remote settings are applied to " + Str(line, "groups") + " groups";
    }
    if (event == "audio.play") {
        return Str(line, "path") + " plays the sound \"" + Str(line, "clip") + "\"";
    }
    if (event == "scene.load") {
        return "loading scene \"" + Str(line, "scene") + "\" (" + Str(line, "mode") + ")";
    }
    if (event == "scene.active") {
        // Changes what Format prints from now on. Because Describe runs first, the line announcing
        // a scene already shows the new name in its column; scene.load leaves the column alone.
        scene_ = Str(line, "scene");
        return "scene \"" + scene_ + "\" is now active";
    }
    if (event == "vr.device") {
        std::string name = Str(line, "name");
        // An empty name stands for no device, so it gets its own sentence instead of empty quotes.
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
    // The time is left to Format and the event name already opens the sentence. The ordered JSON
    // type keeps insertion order, so an event "x.y" with a=1 and then b="c" reads "x.y a=1 b=c".
    for (auto& [k, v] : line.items()) {
        if (k == "t" || k == "frame" || k == "event") {
            continue;
        }
        s += " " + k + "=" +
             (v.is_string() ? v.get<std::string>()
                            : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return s;
}

std::string Timeline::Format(const nlohmann::ordered_json& line,
                             const std::string& sentence) const {
    char head[64];
    // The fixed widths line up the columns. A scene name longer than 14 characters pushes its
    // sentence to the right, and snprintf cuts the head at 63 characters.
    std::snprintf(head, sizeof head, "%8.3f s  %-14s ", line.value("t", 0.0), scene_.c_str());
    return head + sentence;
}

}  // namespace runner
