#pragma once
// A test world for ride scenes: loads root objects given as JSON the way the
// game loads scene files, and finds objects and components by path.
#include <nlohmann/json.hpp>
#include <string>

#include "common/TestWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace ridetest {

using nlohmann::json;

class RideWorld : public testutil::TestWorld {
  public:
    using testutil::TestWorld::TestWorld;
    // Loads `objects` as the scene `name` and runs the frame that activates it.
    void Load(const json& objects, const std::string& name = "SteelCoaster") {
        ASSERT_TRUE(LoadObjects(name, objects)) << LogText();
        ASSERT_EQ(platform::SceneManager::ActiveName(), name) << LogText();
    }
    // Every log line, one a line; for failure messages.
    std::string LogText() const {
        std::string out;
        for (const auto& line : log.Lines()) {
            out += line.text + "\n";
        }
        return out;
    }
    // The object at `path`; fails the test when there is none.
    static platform::SceneObject& Object(const std::string& path) {
        platform::SceneObject* o = platform::SceneObject::FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    static T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // Trace events `event` whose field `key` equals `value`.
    int Count(const std::string& event, const std::string& key = "", const json& value = {}) const {
        int n = 0;
        for (const auto& e : trace.Events()) {
            if (e.name == event && (key.empty() || e.fields.value(key, json()) == value)) {
                ++n;
            }
        }
        return n;
    }
};

}  // namespace ridetest
