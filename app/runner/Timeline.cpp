/*
 * Turns the trace's JSON lines into sentences for a reader. Describe first lets Thinned drop
 * values that change too often, then picks a sentence by the event's name, and an empty result
 * means the line is not told. Format puts the time and the current scene in front. Both the
 * thinning times and the scene name are carried from line to line, so lines must be described in
 * trace order, each before it is formatted.
 */
#include "app/runner/Timeline.h"

#include <cstdio>

#include "platform/io/DateTime.h"
#include "settings/Calendar.h"

namespace runner {
namespace {

// A field as plain text: strings come without quotes, other values as JSON, so true reads "true"
// and null reads "null", which the comparisons in Describe rely on. A missing field gives "".
std::string Str(const nlohmann::ordered_json& line, const char* key) {
    if (!line.contains(key)) {
        return {};
    }
    // The check above is needed because indexing a const object with a missing key is undefined.
    const auto& v = line[key];
    return v.is_string() ? v.get<std::string>()
                         : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A number as a person writes it: 0.8, 1, 0.25 (not 0.800000011920929).
std::string Short(const nlohmann::ordered_json& v) {
    if (!v.is_number()) {
        return v.is_string() ? v.get<std::string>() : v.dump();
    }
    char text[32];
    // Three significant digits without trailing zeros, so 271.46 becomes 271.
    std::snprintf(text, sizeof text, "%.3g", v.get<double>());
    return text;
}

// A stored preference as a person reads it: the stored fetch date (the
// 64-bit date form) and the days the game counts (days since 1970) as dates.
std::string PreferenceValue(const std::string& key, const nlohmann::ordered_json& value) {
    // The size test asks for at least one character before the suffix, so a key that is just
    // "Date" is printed as stored.
    if (value.is_string() && key.size() > 4 && key.ends_with("Date")) {
        std::int64_t binary = 0;
        try {
            binary = std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
            // Text that is no number, or one too large for 64 bits, is shown unchanged.
            return value.get<std::string>();
        }
        // A number that makes no valid date falls through and is printed as its stored digits.
        if (auto date = platform::io::DateTime::FromBinary(binary)) {
            return date->ToIso8601();
        }
    }
    if (value.is_number_integer() && key.size() > 3 && key.ends_with("Day")) {
        return zentik::Calendar::DateText(value.get<std::int64_t>());
    }
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

// True when the line comes too soon after the last one told of the same event and path. Events not
// named here are never thinned.
bool Timeline::Thinned(const nlohmann::ordered_json& line, const std::string& event) {
    double interval = 0.0;
    if (event == "camera.pose") {
        interval = 1.0;
    } else if (event == "material.offset" || event == "material.color" || event == "ui.fill" ||
               event == "ui.alpha" || event == "ui.value" || event == "ui.color" ||
               event == "audio.volume") {
        interval = 0.5;
    } else {
        return false;
    }
    // The path is part of the key, so two objects fading at once are thinned separately. An event
    // without a path shares one entry.
    std::string key = event + " " + Str(line, "path");
    double t = line.value("t", 0.0);
    auto it = lastTold_.find(key);
    // The small allowance keeps a line that is due from being dropped over floating-point rounding
    // of the times.
    if (it != lastTold_.end() && t - it->second < interval - 1e-9) {
        return true;
    }
    // Only told lines move the mark. With an interval of 0.5, lines at 0.0, 0.3, 0.5 and 0.9 are
    // told at 0.0 and 0.5; counting from dropped lines could silence a steady change for good.
    lastTold_[key] = t;
    return false;
}

std::string Timeline::Describe(const nlohmann::ordered_json& line) {
    std::string event = Str(line, "event");
    if (Thinned(line, event)) {
        return {};
    }
    if (event == "camera.pose") {
        // Read without the check in Str, so the line must carry three position numbers and at
        // least two rotation numbers.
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
        // The index is the layer's number, and layers with a distance of 0 are left out: distances
        // 0, 0, 50, 80 read "2 at 50 m, 3 at 80 m".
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
        // An absent parameter arrives either as a missing field or as JSON null, hence both tests.
        std::string param = Str(line, "param");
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
        // Kept for Format, so this line and those after it show the new scene in their column.
        scene_ = Str(line, "scene");
        return "scene \"" + scene_ + "\" is now active";
    }
    if (event == "vr.device") {
        std::string name = Str(line, "name");
        // An empty name is how the trace says that no device is loaded any more.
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
        // The key decides how the value is read; a line without a value is told as null.
        const std::string key = Str(line, "key");
        return "remembers " + key + " = " +
               PreferenceValue(key,
                               line.contains("value") ? line["value"] : nlohmann::ordered_json());
    }
    if (event == "pref.save") {
        return "saves the preferences";
    }
    if (event == "log") {
        // Debug messages are told only when verbose is set.
        if (Str(line, "level") == "debug" && !verbose) {
            return {};
        }
        return "log (" + Str(line, "level") + "): " + Str(line, "text");
    }
    if (event == "animator.state") {
        return Str(line, "path") + " is in its state \"" + Str(line, "state") + "\"";
    }
    if (event == "component.enabled") {
        return Str(line, "path") + ": " + Str(line, "component") +
               (Str(line, "enabled") == "true" ? " on" : " off");
    }
    if (event == "vr.component") {
        return "the VR runtime's " + Str(line, "name") +
               (Str(line, "enabled") == "true" ? " on" : " off");
    }
    if (event == "pointer.tap") {
        return "the " + Str(line, "pointer") + " pointer taps " + Str(line, "path");
    }
    if (event == "audio.stop") {
        return Str(line, "path") + " falls silent";
    }
    if (event == "audio.volume") {
        return Str(line, "path") + " sounds at volume " + Short(line["volume"]);
    }
    if (event == "clip.play") {
        return Str(line, "path") + " moves along \"" + Str(line, "clip") + "\"";
    }
    if (event == "physics.trigger" || event == "physics.collision") {
        const std::string phase = Str(line, "phase");
        // The other object is the subject of the sentence; a phase that is neither enter nor exit
        // counts as a lasting touch.
        const char* verb = phase == "enter"  ? " meets "
                           : phase == "exit" ? " leaves "
                                             : " touches ";
        return Str(line, "other") + verb + Str(line, "path");
    }
    if (event == "ui.picture") {
        return Str(line, "path") + " shows the picture " + Str(line, "value");
    }
    if (event == "ui.fill") {
        return Str(line, "path") + " fills to " + Short(line["value"]);
    }
    if (event == "ui.alpha") {
        return Str(line, "path") + " at opacity " + Short(line["value"]);
    }
    if (event == "ui.color" || event == "material.color" || event == "material.offset") {
        return {};  // colours and texture offsets say nothing to a reader the lines around them do
                    // not
    }
    if (event == "tween.start") {
        return Str(line, "path") + " starts a " + Short(line["duration"]) + " s " +
               Str(line, "easing") + " change";
    }
    if (event == "ui.text") {
        return Str(line, "path") + " reads \"" + Str(line, "text") + "\"";
    }
    if (event == "tween.complete") {
        return Str(line, "path") + "'s change is complete";
    }
    if (event == "animator.param") {
        return Str(line, "path") + " sets " + Str(line, "name") + " to " + Str(line, "value");
    }
    if (event == "ad.interstitial.show") {
        return "a full-screen advertisement shows (" + Str(line, "source") + ")";
    }
    if (event == "ad.interstitial.close") {
        return "the advertisement closes";
    }
    if (event == "ad.interstitial.load" || event == "ad.banner.load") {
        const std::string what = event == "ad.banner.load" ? "a banner" : "an interstitial";
        const std::string state = Str(line, "state");
        // A state other than requested or ready is told as a failure, with the state itself in
        // brackets as the reason.
        return state == "requested" ? "asks for " + what
               : state == "ready"   ? what + " is ready"
                                    : what + " did not load (" + state + ")";
    }
    if (event == "remote.fetch") {
        return "the remote settings are fetched (" + Str(line, "status") + ")";
    }
    if (event == "remote.activate") {
        return Str(line, "changed") == "true" ? "the fetched remote settings take effect"
                                              : "the fetched remote settings change nothing";
    }
    if (event == "input.back") {
        const std::string by = Str(line, "by");
        // Without a taker the field is empty, missing or null, and all three read the same.
        return by.empty() || by == "null" ? "the back key: nothing on the screen takes it"
                                          : "the back key goes back (" + by + ")";
    }
    if (event == "app.quit") {
        return "the game closes";
    }
    if (event == "vr.recenter") {
        return "the view is recentred: forward is where the head looks";
    }
    if (event == "vr.turn") {
        return "the view turns to yaw " + Short(line["yaw"]);
    }
    if (event == "input.action") {
        return "the player: " + Str(line, "action");
    }
    // Anything else, told plainly: the event and its fields.
    std::string s = event;
    // This keeps new events visible before they have a sentence of their own. Fields come in the
    // order the trace wrote them, and the time is skipped because Format prints it.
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
    // The fixed widths line the sentences up: 12.5 in scene "menu" starts "  12.500 s  menu" and
    // is padded to the sentence column. A scene name over 14 characters pushes its sentence right,
    // and one too long for the buffer is cut, not overrun.
    std::snprintf(head, sizeof head, "%8.3f s  %-14s ", line.value("t", 0.0), scene_.c_str());
    return head + sentence;
}

}  // namespace runner
