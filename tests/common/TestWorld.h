#pragma once
// A running engine for one test: a fresh temporary data directory, the fixed
// 60 fps clock unless told otherwise, the log and the trace captured. Scenes
// come from the shipped scenes/ unless the test points elsewhere.
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "common/TraceCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"
#include "platform/services/Services.h"

namespace testutil {

class TestWorld {
  public:
    explicit TestWorld(double fps = 60.0) {
        platform::EngineOptions options;
        options.fps = fps;
        options.dataDirectory = data.Path();
        engine = std::make_unique<platform::Engine>(std::move(options));
    }
    // As the game quits: the scenes go first (their scripts may still talk to
    // services while disabled and destroyed), then the services stop their
    // workers, which may still hand results to the engine, then the engine.
    // Another world may be current: the services reset here are this one's,
    // and the other is current again afterwards.
    ~TestWorld() {
        platform::Engine* before = platform::Engine::TryCurrent();
        if (engine) {
            engine->MakeCurrent();
            engine->Shutdown();
        }
        platform::services::Services::Reset();
        const bool wasCurrent = before == engine.get();
        engine.reset();
        if (before && !wasCurrent) {
            before->MakeCurrent();
        }
    }

    platform::Engine& Engine() { return *engine; }
    void Step(int frames = 1) { engine->RunFrames(frames); }
    // Runs until `seconds` of time have passed since the start.
    void RunUntil(double seconds) { engine->RunUntil(seconds); }
    double Now() const { return engine->GetTime().unscaledTime; }
    // Writes `text` as a scene file into the data directory, loads it as the
    // scene `name` and runs the frame that activates it; false when the engine
    // refused the file (the log says why; the frame runs all the same).
    bool LoadSceneText(const std::string& name, const std::string& text) {
        const auto file = data.Path() / (name + ".json");
        std::ofstream(file) << text;
        const bool started = engine->LoadFromFile(file, name);
        Step();
        return started;
    }
    // The same for `objects`, the scene's root objects as a scene file lists
    // them.
    bool LoadObjects(const std::string& name, const nlohmann::json& objects) {
        return LoadSceneText(name, nlohmann::json{{"name", name}, {"objects", objects}}.dump());
    }
    long Frame() const { return engine->GetTime().frameCount; }

    TempDir data;
    platform::LogCapture log;
    platform::TraceCapture trace;
    std::unique_ptr<platform::Engine> engine;
};

}  // namespace testutil
