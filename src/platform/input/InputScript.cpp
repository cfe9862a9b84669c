// Reading and playing the runner's input script (see InputScript.h). The
// reader checks the whole file before anything plays, so a run is refused
// with one message rather than cut short halfway; the player lives with the
// engine and runs first in the input stage, after the device switch, so the
// gaze and pointers see this frame's actions in the same stage.
#include "platform/input/InputScript.h"

#include <algorithm>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/BackKey.h"
#include "platform/input/ScreenHit.h"
#include "platform/movers/VirtualStick.h"
#include "platform/render/Screen.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

namespace platform {
namespace {

// Allows for rounding in a summed clock: 0.1 added ten times in doubles gives 0.9999999999999999,
// and without the tolerance an action at 1.0 would wait one frame more.
constexpr double kTimeEpsilon = 1e-9;
// Used in the error messages only; a key added to the chain in ReadAction has to be added here by
// hand.
constexpr const char* kActions =
    "gaze, tap, press, release, tapAt, head, stick, pause, timeScale, back, recenter";

using Json = nlohmann::json;

// The caller passes only gaze, tap or press; anything that is neither gaze nor press is taken as a
// tap.
bool ReadTarget(const std::string& key, const Json& value, InputAction& a, std::string& what) {
    a.kind = key == "gaze"    ? InputAction::Kind::Gaze
             : key == "press" ? InputAction::Kind::Press
                              : InputAction::Kind::Tap;
    bool nullOk = a.kind == InputAction::Kind::Gaze;
    if (value.is_null() && nullOk) {
        a.target.clear();
        return true;
    }
    // An empty string is refused, so null is the one way to write "gaze at nothing", and a tap or
    // press that was read has a target name.
    if (value.is_string() && !value.get<std::string>().empty()) {
        a.target = value.get<std::string>();
        return true;
    }
    what = "\"" + key + "\" must be an object path or name" + (nullOk ? " (or null)" : "") +
           ", got " + DescribeJson(value);
    return false;
}

bool ReadHead(const Json& value, InputAction& a, std::string& what) {
    a.kind = InputAction::Kind::Head;
    if (!value.is_object()) {
        what = "\"head\" must be {\"pitch\": degrees, \"yaw\": degrees, \"roll\": degrees}, got " +
               DescribeJson(value);
        return false;
    }
    // Angles left out keep the action's default of 0: {"yaw": 90} gives pitch 0, yaw 90, roll 0, a
    // whole pose rather than a change to the last one. An empty object is a level head.
    for (auto& [axis, degrees] : value.items()) {
        int i = axis == "pitch" ? 0 : axis == "yaw" ? 1 : axis == "roll" ? 2 : -1;
        if (i < 0) {
            what = "\"head\" has an unknown angle \"" + axis + "\" (pitch, yaw, roll)";
            return false;
        }
        if (!degrees.is_number()) {
            what =
                "\"head\" " + axis + " must be a number of degrees, got " + DescribeJson(degrees);
            return false;
        }
        // JSON numbers are read as doubles, and converting one such as 1e300 to a float is
        // undefined, so the range is checked before the value is stored.
        if (!FitsFloat(degrees.get<double>())) {
            what = "\"head\" " + axis + ": the number " + degrees.dump() +
                   " is beyond the range of a float";
            return false;
        }
        a.head[i] = degrees.get<float>();
    }
    return true;
}

bool ReadStick(const Json& value, InputAction& a, std::string& what) {
    a.kind = InputAction::Kind::Stick;
    bool ok = value.is_array() && value.size() == 2;
    // The loop ends at the first bad number, and one message covers a wrong type, length or range.
    // The action may be half filled by then, which does no harm because Parse discards it on
    // failure.
    for (int i = 0; ok && i < 2; ++i) {
        const Json& v = value[static_cast<size_t>(i)];
        ok = v.is_number() && v.get<double>() >= -1.0 && v.get<double>() <= 1.0;
        if (ok) {
            a.stick[i] = v.get<float>();
        }
    }
    if (!ok) {
        what = "\"stick\" must be [x, y] with each from -1 to 1, got " + DescribeJson(value);
    }
    return ok;
}

bool ReadTapAt(const Json& value, InputAction& a, std::string& what) {
    a.kind = InputAction::Kind::TapAt;
    bool ok = value.is_array() && value.size() == 2;
    for (int i = 0; ok && i < 2; ++i) {
        const Json& v = value[static_cast<size_t>(i)];
        // Only the lower bound can be checked while reading; the upper one depends on the screen
        // size and is checked when the action plays.
        ok = v.is_number() && v.get<double>() >= 0.0;
        if (ok) {
            a.pixel[i] = v.get<float>();
        }
    }
    if (!ok) {
        what = "\"tapAt\" must be [x, y] in pixels, each 0 or more, got " + DescribeJson(value);
    }
    return ok;
}

bool ReadRelease(const Json& value, InputAction& a, std::string& what) {
    a.kind = InputAction::Kind::Release;
    // The comparison covers the type too, so 1 and "true" are refused as well as false.
    if (value != Json(true)) {
        what = "\"release\" must be true, got " + DescribeJson(value);
        return false;
    }
    return true;
}

// "back" and "recenter" take true alone, as "release" does.
bool ReadFlag(const std::string& key, const Json& value, InputAction& a, std::string& what) {
    a.kind = key == "back" ? InputAction::Kind::Back : InputAction::Kind::Recenter;
    if (value != Json(true)) {
        what = "\"" + key + "\" must be true, got " + DescribeJson(value);
        return false;
    }
    return true;
}

bool ReadPause(const Json& value, InputAction& a, std::string& what) {
    a.kind = InputAction::Kind::Pause;
    if (!value.is_boolean()) {
        what = "\"pause\" must be true or false, got " + DescribeJson(value);
        return false;
    }
    a.pause = value.get<bool>();
    return true;
}

bool ReadTimeScale(const Json& value, InputAction& a, std::string& what) {
    a.kind = InputAction::Kind::TimeScale;
    // The type test comes first because get<double>() throws on a value that is not a number. Zero
    // is allowed: actions are timed on unscaled time, so a later one can still raise the scale
    // again.
    if (!value.is_number() || value.get<double>() < 0.0) {
        what = "\"timeScale\" must be a number, 0 or more, got " + DescribeJson(value);
        return false;
    }
    if (!FitsFloat(value.get<double>())) {
        what = "\"timeScale\": the number " + value.dump() + " is beyond the range of a float";
        return false;
    }
    a.timeScale = value.get<float>();
    return true;
}

// Reads one action; false with `what` saying why.
bool ReadAction(const Json& j, InputAction& a, std::string& what) {
    if (!j.is_object()) {
        what = "expected an object such as {\"at\": 4.0, \"gaze\": \"Button\"}, got " +
               DescribeJson(j);
        return false;
    }
    // Needed before j["at"] below, since operator[] on a const object requires the key to exist.
    if (!j.contains("at")) {
        what = "\"at\" (seconds since the run started) is missing";
        return false;
    }
    const Json& at = j["at"];
    if (!at.is_number() || at.get<double>() < 0.0) {
        what = "\"at\" must be a number of seconds, 0 or more, got " + DescribeJson(at);
        return false;
    }
    a.at = at.get<double>();
    // The action key accepted so far; empty means none yet, which catches both a second action and
    // an entry with only "at".
    std::string kind;
    for (auto& [key, value] : j.items()) {
        if (key == "at") {
            continue;
        }
        // Tested before the key is looked at, so {"at": 1, "gaze": "A", "tpa": "B"} is reported as
        // two actions and not as an unknown key.
        if (!kind.empty()) {
            what = "one action per entry, got both \"" + kind + "\" and \"" + key + "\"";
            return false;
        }
        bool ok = false;
        if (key == "gaze" || key == "tap" || key == "press") {
            ok = ReadTarget(key, value, a, what);
        } else if (key == "release") {
            ok = ReadRelease(value, a, what);
        } else if (key == "tapAt") {
            ok = ReadTapAt(value, a, what);
        } else if (key == "head") {
            ok = ReadHead(value, a, what);
        } else if (key == "stick") {
            ok = ReadStick(value, a, what);
        } else if (key == "back" || key == "recenter") {
            ok = ReadFlag(key, value, a, what);
        } else if (key == "pause") {
            ok = ReadPause(value, a, what);
        } else if (key == "timeScale") {
            ok = ReadTimeScale(value, a, what);
        } else {
            // ok is still false here, so the shared return below refuses the entry.
            what = "unknown key \"" + key + "\" (\"at\" and one of: " + kActions + ")";
        }
        if (!ok) {
            return false;
        }
        kind = key;
    }
    if (kind.empty()) {
        what = std::string("no action (one of: ") + kActions + ")";
        return false;
    }
    return true;
}

// A miss is only traced: the action has no effect and the script goes on.
void TraceMiss(const std::string& target) {
    if (Trace::Enabled()) {
        Trace::Emit("input.miss", {{"target", target}});
    }
}

// Plays the script's actions at their times; see InputScript.h.
class InputPlayer final : public EngineSystem {
  public:
    InputPlayer() {
        // The engine cannot take a new system while it runs a stage over
        // them, so the systems the actions reach are made now.
        Pointer::Touch();
        VRInput::HeadPose();
    }

    int Order() const override { return -50; }

    void Input() override {
        // Times count on the engine's unscaled clock, not from the call to Play, so actions
        // already past when a script is handed over are due at once.
        double now = Engine::Current().GetTime().unscaledTime;
        // Plays everything due, so a long frame catches up in order: with now at 0.15, actions at
        // 0.10 and 0.12 both play and one at 0.20 waits. Stopping at the first action not yet due
        // is right only because the list is sorted by time.
        while (next < actions.size() && actions[next].at <= now + kTimeEpsilon) {
            // The index moves first: an action may step nothing, but it must
            // never be played twice.
            const InputAction& a = actions[next++];
            PlayOne(a);
        }
    }

    void PlayOne(const InputAction& a) {
        Engine& engine = Engine::Current();
        // Pause and timeScale get through while paused, since otherwise no script could resume.
        // Other actions are dropped rather than postponed, because Input has already moved past
        // them. The state is asked for anew with each action, as an earlier one in the same frame
        // may have changed it.
        bool paused = engine.ApplicationPaused();
        bool skipped =
            paused && a.kind != InputAction::Kind::Pause && a.kind != InputAction::Kind::TimeScale;
        // Traced before the action is carried out, so its misses and hits come after it in the
        // trace.
        if (Trace::Enabled()) {
            Json fields = {{"index", a.index}, {"at", a.at}, {"action", a.Describe()}};
            if (skipped) {
                fields["skipped"] = "the application is paused";
            }
            Trace::Emit("input.action", std::move(fields));
        }
        if (skipped) {
            return;
        }
        bool vr = VRSettings::IsVRActive();
        switch (a.kind) {
            case InputAction::Kind::Gaze:
            case InputAction::Kind::Tap:
            case InputAction::Kind::Press: {
                // Stays null for an empty target, which means gazing at nothing. A name that is
                // not found returns early instead, so the gaze or pointer stays where it was.
                SceneObject* target = nullptr;
                if (!a.target.empty()) {
                    target = SceneObject::FindByPath(a.target);
                    if (!target) {
                        TraceMiss(a.target);
                        return;
                    }
                }
                bool tap = a.kind == InputAction::Kind::Tap;
                bool press = a.kind == InputAction::Kind::Press;
                // In VR a tap or press is built from steps: set the gaze, run Update, push the
                // button. A tap releases it at once, while a press leaves it down for a later
                // "release". A plain gaze only sets the target.
                if (vr) {
                    VRInput::SetGazeTarget(target);
                    if (tap || press) {
                        VRInput::Update();
                        VRInput::PressButton();
                    }
                    if (tap) {
                        VRInput::ReleaseButton();
                    }
                } else if (tap) {
                    Pointer::Touch().Tap(target);
                } else {
                    // Outside VR the touch pointer stands in for the gaze; "gaze": null moves it
                    // to no object.
                    Pointer::Touch().MoveTo(target);
                    if (press) {
                        // Held down until a "release": the control shows it.
                        Pointer::Touch().Press();
                    }
                }
                break;
            }
            case InputAction::Kind::Release:
                if (vr) {
                    VRInput::ReleaseButton();
                } else {
                    Pointer::Touch().Release();
                }
                break;
            case InputAction::Kind::TapAt: {
                if (vr) {
                    // A phone in a viewer has one touch: its button.
                    VRInput::PressButton();
                    VRInput::ReleaseButton();
                    break;
                }
                glm::vec2 screen(Screen::Width(), Screen::Height());
                // The far edges are exclusive: on a 1280 x 720 screen x = 1279.5 is inside and x =
                // 1280 is not.
                if (a.pixel.x >= screen.x || a.pixel.y >= screen.y) {
                    // Cuts "tapAt " off the description, so a tap at 1300, 40 on that screen is
                    // traced as "1300 40 (outside the 1280x720 screen)".
                    TraceMiss(a.Describe().substr(6) + " (outside the " +
                              std::to_string(Screen::Width()) + "x" +
                              std::to_string(Screen::Height()) + " screen)");
                    break;
                }
                // Null when nothing is hit; the trace then shows a null target, and Tap is still
                // called with null.
                SceneObject* target = ScreenHit::At(a.pixel, screen);
                if (Trace::Enabled()) {
                    Trace::Emit("input.hit", {{"pixel", {a.pixel.x, a.pixel.y}},
                                              {"target", target ? Json(target->Path()) : Json()}});
                }
                Pointer::Touch().Tap(target);
                break;
            }
            case InputAction::Kind::Head:
                VRInput::SetHeadPose(a.head);
                break;
            case InputAction::Kind::Stick:
                // An active on-screen stick is preferred, even in VR. Without one, VR takes x as
                // the turn axis and drops y, so [0.5, 1] turns by 0.5 alone; outside VR it is a
                // miss.
                if (VirtualStick* stick = VirtualStick::Active()) {
                    stick->SetAxes(a.stick);
                } else if (vr) {
                    VRInput::SetTurnAxis(a.stick.x);
                } else {
                    TraceMiss("VirtualStick");
                }
                break;
            case InputAction::Kind::Pause:
                engine.SetApplicationPaused(a.pause);
                break;
            case InputAction::Kind::TimeScale:
                Time::SetScale(a.timeScale);
                break;
            case InputAction::Kind::Back:
                BackKey::Press();
                break;
            case InputAction::Kind::Recenter:
                VRInput::Recenter();
                break;
        }
    }

    // Must be sorted by time, as Input relies on it.
    std::vector<InputAction> actions;
    // Index of the first action not yet played. It never passes actions.size(), which keeps the
    // subtraction in Pending from wrapping below zero.
    size_t next = 0;
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& label,
                                              std::string& error) {
    Json doc;
    std::vector<SceneProblem> problems;
    if (!SceneFile::Parse(std::string(text), label, doc, problems)) {
        // Only the first problem is reported. This relies on a failed parse leaving at least one
        // in the list, since front() on an empty vector is undefined.
        error = problems.front().ToString();
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = label +
                ": expected a list of actions ([{\"at\": 4.0, \"gaze\": \"Button\"}, ...]), got " +
                DescribeJson(doc);
        return std::nullopt;
    }
    InputScript script;
    script.actions_.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        InputAction a;
        // The position in the file is kept here because the sort below may move the action; traces
        // then still point to the entry as written.
        a.index = static_cast<int>(i);
        std::string what;
        if (!ReadAction(doc[i], a, what)) {
            error = label + ": action " + std::to_string(i) + ": " + what;
            return std::nullopt;
        }
        script.actions_.push_back(std::move(a));
    }
    // Stable, so actions with equal times play in file order: entries 0, 1 and 2 at times 2, 1 and
    // 1 play as 1, 2, 0.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const InputAction& x, const InputAction& y) { return x.at < y.at; });
    return script;
}

namespace {
// An input script is a list of timed actions: kilobytes, not megabytes.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::string& error) {
    std::string readError;
    std::optional<std::string> text = ReadWholeFile(file, &readError, kMaxFileBytes);
    if (!text) {
        error = file.string() + ": cannot read the input file" +
                (readError.empty() ? std::string() : " (" + readError + ")");
        return std::nullopt;
    }
    // The path serves as the label, so a bad entry is reported with its file, as in "run.json:
    // action 2: ...".
    return Parse(*text, file.string(), error);
}

void InputScript::Play() const {
    InputPlayer& player = Engine::Current().System<InputPlayer>();
    // The player gets a copy, so this InputScript may be destroyed while it plays. A script
    // already playing is replaced, and what was left of it is dropped.
    player.actions = actions_;
    // Starts the new list from its beginning; an index left from an earlier script would skip its
    // first actions or lie beyond its end.
    player.next = 0;
}

size_t InputScript::Pending() {
    // Looks the player up without asking for one to be made, so the answer is 0 before any Play.
    // With five actions and two played it is 3; actions skipped during a pause count as played.
    InputPlayer* player = Engine::Current().FindSystem<InputPlayer>();
    return player ? player->actions.size() - player->next : 0;
}

}  // namespace platform
