#pragma once
// A test world for the episode scripts: the VR scene world (scenes given as
// JSON under any name, so a small scene can play "Epizode3"), shipped scene
// files, and answers when things happened, in seconds since the scene's first frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "vr/VRSceneWorld.h"

namespace episodestest {

using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

class EpisodeWorld : public vrtest::VRSceneWorld {
  public:
    // Loads `objects` as scene `name` and runs its first frame.
    void Load(const std::string& name, const json& objects) {
        VRSceneWorld::Load(name, objects);
        start = Now();
    }
    // Loads the shipped scene file `name` and runs its first frame.
    void LoadShipped(const std::string& name) {
        platform::SceneManager::Load(name);
        Step();
        ASSERT_EQ(platform::SceneManager::ActiveName(), name) << LogText();
        start = Now();
    }
    // Runs up to the first frame at or after `seconds` after the scene's
    // first frame.
    void RunTo(double seconds) { RunUntil(start + seconds - 1e-6); }
    // Seconds since the scene's first frame.
    double Elapsed() const { return Now() - start; }

    // The trace events named `event` whose field `key` equals `value` (any
    // when `key` is empty), as seconds since the scene's first frame.
    std::vector<double> Times(const std::string& event, const std::string& key = "",
                              const json& value = {}) const {
        std::vector<double> out;
        for (const auto& e : trace.Events()) {
            if (e.name == event && (key.empty() || e.fields.value(key, json()) == value)) {
                out.push_back(e.time - start);
            }
        }
        return out;
    }
    // The `audio.play` events of the source at `path`: when, and which clip.
    struct Play {
        double at;
        std::string clip;
        float volume;
    };
    std::vector<Play> Plays(const std::string& path) const {
        std::vector<Play> out;
        for (const auto& e : trace.Events()) {
            if (e.name == "audio.play" && e.fields.value("path", "") == path) {
                const json& clip = e.fields["clip"];
                out.push_back({e.time - start, clip.is_null() ? "" : clip.get<std::string>(),
                               e.fields.value("volume", 0.0f)});
            }
        }
        return out;
    }
    std::string LogText() const {
        std::string text;
        for (const auto& line : log.Lines()) {
            text += line.text + "\n";
        }
        return text;
    }
    template <class T>
    static T* Get(const char* path) {
        platform::SceneObject* object = platform::SceneObject::FindByPath(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    double start = 0.0;
};

// Expects `actual` to be the first frame at or after `expected` seconds.
inline void ExpectFirstFrameAtOrAfter(double actual, double expected) {
    EXPECT_GE(actual, expected - 1e-6) << "not before its time";
    EXPECT_LT(actual, expected + kFrame + 1e-6) << "on the first frame at or after its time";
}

// An object at the root with an audio source (a sound position).
inline json SoundPlace(const std::string& name, const json& clip = nullptr) {
    return {{"name", name}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}};
}

}  // namespace episodestest
