#pragma once
// A visit of the game for the menu and frame tests: an engine with a fresh
// data directory and the trace captured, where a test stores preferences as
// an earlier visit would have, opens a shipped scene (or one of its own
// files), plays a player's input script and reads what the player saw.
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/TestWorld.h"
#include "common/TraceCapture.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"

namespace menutest {

using Stored = std::initializer_list<std::pair<const char*, int>>;

class Visit {
  public:
    explicit Visit(double fps = 60.0) : world(fps) {}

    // Stores `prefs`, then loads `scene` from the shipped scenes at once and
    // runs its first frame.
    void Open(std::string_view scene, Stored prefs = {}) {
        Store(prefs);
        ASSERT_TRUE(platform::SceneManager::Load(scene)) << scene;
        world.Step();
        ASSERT_EQ(platform::SceneManager::ActiveName(), scene);
    }
    // As Open, from the splash scene with its loader and remote settings,
    // until the menu has come up.
    void OpenFromSplash(Stored prefs = {}) {
        Store(prefs);
        ASSERT_TRUE(platform::SceneManager::Load("Splash"));
        world.RunUntil(3.5);
        ASSERT_EQ(platform::SceneManager::ActiveName(), "Menu");
    }
    // Writes `json` as a scene file and opens it under the scene name `name`.
    void OpenFile(const std::string& name, const std::string& json, Stored prefs = {}) {
        Store(prefs);
        ASSERT_TRUE(world.LoadSceneText(name, json)) << name;
        ASSERT_EQ(platform::SceneManager::ActiveName(), name) << "scene " << name;
    }
    // Plays a player's input script (times in seconds since the run started).
    void Play(std::string_view json) {
        std::string error;
        auto script = platform::InputScript::Parse(json, "input.json", error);
        ASSERT_TRUE(script) << error;
        script->Play();
    }

    // The object at `path`; fails the test when there is none.
    platform::SceneObject& Object(std::string_view path) {
        platform::SceneObject* o = platform::SceneObject::FindByPath(path);
        EXPECT_TRUE(o) << "no object " << path;
        if (!o) {
            throw std::runtime_error("no object " + std::string(path));
        }
        return *o;
    }
    template <class T>
    T& Get(std::string_view path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) {
            ADD_FAILURE() << path << " lacks the wanted component";
            throw std::runtime_error("missing component on " + std::string(path));
        }
        return *c;
    }

    // The trace events named `name`, optionally only those whose `key` is `value`.
    std::vector<platform::TraceCapture::Event> Events(std::string_view name,
                                                      const char* key = nullptr,
                                                      const nlohmann::json& value = {}) const {
        std::vector<platform::TraceCapture::Event> out;
        for (const auto& e : world.trace.Events()) {
            if (e.name == name && (!key || (e.fields.contains(key) && e.fields[key] == value))) {
                out.push_back(e);
            }
        }
        return out;
    }
    // The values of `field` of the events named `name`, in order.
    std::vector<nlohmann::json> Values(std::string_view name, const char* field,
                                       const char* key = nullptr,
                                       const nlohmann::json& value = {}) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : Events(name, key, value)) {
            out.push_back(e.fields[field]);
        }
        return out;
    }

    static platform::PreferenceStore& Preferences() { return platform::PreferenceStore::Current(); }

    testutil::TestWorld world;

  private:
    static void Store(Stored prefs) {
        for (const auto& [key, value] : prefs) {
            Preferences().SetInt(key, value);
        }
    }
};

}  // namespace menutest
