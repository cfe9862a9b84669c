#pragma once
// A test world that loads scenes given as JSON documents, the way the game
// loads scene files, under any scene name (so "Test" or "Epizode6" can be
// played), plus the VR rig pieces most tests need.
#include <nlohmann/json.hpp>
#include <string>

#include "common/TestWorld.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"
#include "vr/FireCounter.h"

namespace vrtest {

using nlohmann::json;

class VRSceneWorld : public testutil::TestWorld {
  public:
    // Loads `objects` (the scene's root objects) as scene `name` and runs the
    // frame that activates it.
    void Load(const std::string& name, const json& objects) {
        ASSERT_TRUE(LoadObjects(name, objects)) << world_log();
        ASSERT_EQ(platform::SceneManager::ActiveName(), name) << world_log();
    }
    // The frame of the first trace event `event` at or after index `from`
    // whose field `key` equals `value` (any when `key` is empty); -1 if none.
    long FrameOf(const std::string& event, const std::string& key = "", const json& value = {},
                 size_t from = 0) const {
        const auto& events = trace.Events();
        for (size_t i = from; i < events.size(); ++i) {
            if (events[i].name == event &&
                (key.empty() || events[i].fields.value(key, json()) == value)) {
                return events[i].frame;
            }
        }
        return -1;
    }
    // The `vr.component` switches and reticle/input object switches in order,
    // as "Name=on" / "Name=off" (objects by their path).
    std::vector<std::string> Switches(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& events = trace.Events();
        for (size_t i = from; i < events.size(); ++i) {
            const auto& e = events[i];
            if (e.name == "vr.component") {
                out.push_back(e.fields["name"].get<std::string>() +
                              (e.fields["enabled"].get<bool>() ? "=on" : "=off"));
            } else if (e.name == "object.active") {
                out.push_back(e.fields["path"].get<std::string>() +
                              (e.fields["active"].get<bool>() ? "=on" : "=off"));
            }
        }
        return out;
    }
    // Brings the viewer up now, as a VR scene's switch would have.
    void StartVR() {
        platform::VRSettings::LoadDeviceByName("cardboard");
        platform::VRSettings::SetEnabled(true);
        Step();
    }
    // Rests the gaze on the object at `path` (empty: takes it off) from the
    // next frame's input stage on.
    static void Gaze(const char* path) {
        platform::VRInput::SetGazeTarget(path && *path ? platform::SceneObject::FindByPath(path)
                                                       : nullptr);
    }
    // The counter on the object at `path`.
    static FireCounter& Counter(const char* path = "/Counter") {
        return *platform::SceneObject::FindByPath(path)->GetComponent<FireCounter>();
    }
    static void SetPref(const char* key, int value) {
        platform::PreferenceStore::Current().SetInt(key, value);
    }

  private:
    std::string world_log() const {
        std::string text;
        for (const auto& line : log.Lines()) {
            text += line.text + "\n";
        }
        return text;
    }
};

// The VR head: the main camera looking along +z with the gaze raycaster and
// the reticle, under `rigName` at the origin.
inline json Head(const char* name = "Head") {
    return {{"name", name},
            {"tag", "MainCamera"},
            {"position", {0, 1.7, 0}},
            {"components", {{{"type", "Camera"}}, {{"type", "GazePhysicsRaycaster"}}}},
            {"children", {{{"name", "Reticle"}, {"components", {{{"type", "GazeReticle"}}}}}}}};
}

// The object whose counter the controls' events fire.
inline json CounterObject() {
    return {{"name", "Counter"}, {"components", {{{"type", "FireCounter"}}}}};
}
// A scene event that fires the counter.
inline json FireEvent() {
    return json::array({{{"target", "/Counter"}, {"method", "Fire"}}});
}

// A world control 5 m ahead and `x` metres to the side of the head, with a
// collider for the gaze ray and taps, and `components` besides. Off to the
// side (x not 0) the head's straight ray misses it, so only a gaze target
// set by the test rests on it.
inline json Control(const char* name, json components, float x) {
    json all = json::array({{{"type", "BoxCollider"}}});
    for (auto& c : components) {
        all.push_back(c);
    }
    return {{"name", name}, {"position", {x, 1.7, 5}}, {"components", all}};
}

}  // namespace vrtest
