#pragma once
// Shared by the remote-settings, analytics and advertising tests.
//
// GameRun is one run of the game on a data directory that outlives it, so a
// test can run the game twice on the same preferences and service caches, as
// a player starting the game again would. Each run installs the shipped
// settings with the test's overrides, steps the services every frame as the
// runner does, and at its end saves the preferences, destroys the
// objects, and only then stops the services.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "common/LogCapture.h"
#include "common/TraceCapture.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/services/ServicesFrameStep.h"
#include "settings/AdvertisingSettings.h"
#include "settings/Analytics.h"
#include "settings/GameSettings.h"
#include "settings/MainThreadQueue.h"
#include "settings/MoreGamesSettings.h"
#include "settings/NimbusBase.h"
#include "settings/RateSettings.h"
#include "settings/RemoteConfig.h"
#include "settings/SocialSettings.h"

namespace settingstest {

class GameRun {
  public:
    // `settings`: setting key to value, as `--set KEY=VALUE` gives them.
    explicit GameRun(const std::filesystem::path& dataDirectory,
                     const std::map<std::string, std::string>& settings = {}) {
        platform::EngineOptions options;
        options.dataDirectory = dataDirectory;
        engine = std::make_unique<platform::Engine>(std::move(options));
        auto shipped = platform::services::Settings::LoadShipped();
        for (const auto& [key, value] : settings) {
            shipped.Override(key, value);
        }
        platform::services::Services::InstallSettings(std::move(shipped));
        engine->System<platform::services::ServicesFrameStep>();
    }
    ~GameRun() {
        engine->Preferences().Save();
        engine->Shutdown();
        platform::services::Services::Reset();
        engine.reset();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    void Step(int frames = 1) { engine->RunFrames(frames); }
    // Steps frames until `done` holds, giving worker threads real time
    // between frames; false after `seconds` of wall time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    long Frame() const { return engine->GetTime().frameCount; }

    platform::LogCapture log;
    platform::TraceCapture trace;
    std::unique_ptr<platform::Engine> engine;
};

// The remote-settings objects as the splash scene holds them: the queue on an
// object of its own, and the start-up object with the analytics queue, the
// remote configuration and the five groups, plus any `extra` groups first.
struct RemoteSettingsObjects {
    zentik::MainThreadQueue* queue = nullptr;
    zentik::RemoteConfig* config = nullptr;
    zentik::NimbusBase* nimbus = nullptr;

    template <class... Extra>
    static RemoteSettingsObjects Create() {
        RemoteSettingsObjects made;
        made.queue = platform::SceneObject::Create("MainThreadQueue")
                         ->AddComponent<zentik::MainThreadQueue>();
        platform::SceneObject* object = platform::SceneObject::Create("Nimbus");
        object->AddComponent<zentik::Analytics>();
        made.config = object->AddComponent<zentik::RemoteConfig>();
        (object->AddComponent<Extra>(), ...);
        object->AddComponent<zentik::AdvertisingSettings>();
        object->AddComponent<zentik::GameSettings>();
        object->AddComponent<zentik::MoreGamesSettings>();
        object->AddComponent<zentik::RateSettings>();
        object->AddComponent<zentik::SocialSettings>();
        made.config->AssignRemoteSettingBaseChilds();
        made.nimbus = object->AddComponent<zentik::NimbusBase>();
        return made;
    }
};

}  // namespace settingstest
