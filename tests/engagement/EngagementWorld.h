#pragma once
// The menu as the engagement features meet the player: a menu visit (see
// menu/MenuTestSupport.h) on a phone whose facts the test sets (package,
// installed apps, gyroscope; links opened are recorded), with an analytics
// service that records events, services stepped every frame as the runner
// does, and, when a test asks for it, a remote document on disk that the
// real remote configuration service fetches and that the test may rewrite.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "menu/MenuTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/services/ServicesFrameStep.h"
#include "platform/services/testing/FakeAnalyticsService.h"
#include "platform/services/testing/FakeDeviceBridge.h"
#include "settings/Analytics.h"

namespace engagementtest {

inline constexpr const char* kOwnPackage = "com.ambertailgames.dinoparkvr";

class MenuWorld : public menutest::Visit {
  public:
    MenuWorld() {
        auto device = std::make_unique<platform::services::testing::FakeDeviceBridge>();
        device->packageIdentifier = kOwnPackage;
        device->dataDirectory = world.data.Path();
        this->device = device.get();
        platform::services::Services::InstallDevice(std::move(device));
        auto analytics = std::make_unique<platform::services::testing::FakeAnalyticsService>();
        this->analytics = analytics.get();
        platform::services::Services::InstallAnalytics(std::move(analytics));
        world.Engine().System<platform::services::ServicesFrameStep>();
    }

    // The remote configuration fetches `document` from a file, anew at every
    // resume (cache period 0). Call before the splash is opened.
    void ServeRemote(const nlohmann::json& document) {
        Publish(document);
        auto settings = platform::services::Settings::LoadShipped();
        settings.Override("remote_config.url", "file://" + RemoteFile().string());
        settings.Override("remote_config.cache_expiration_seconds", "0");
        platform::services::Services::InstallSettings(std::move(settings));
    }
    // Rewrites the remote document; the next fetch brings it.
    void Publish(const nlohmann::json& document) { std::ofstream(RemoteFile()) << document.dump(); }
    // Sends the application to the background and back, as a player switching
    // apps would; a resume fetches the remote document anew. Runs `seconds`.
    void PauseAndResume(double seconds = 0.5) {
        world.Engine().SetApplicationPaused(true);
        world.Step();
        world.Engine().SetApplicationPaused(false);
        world.RunUntil(world.Now() + seconds);
    }
    // As if the player had seen a ride to its end and days had passed since
    // the prompts last showed by themselves: their caps then leave the visit
    // rules alone to decide.
    static void DaysLater() {
        platform::PreferenceStore& prefs = Preferences();
        prefs.SetInt("FinishedAttractions", std::max(1, prefs.GetInt("FinishedAttractions", 0)));
        for (const char* key : {"RatePromptDay", "MoreGamesShownDay"}) {
            if (prefs.HasKey(key)) {
                prefs.SetInt(key, prefs.GetInt(key, 0) - 100);
            }
        }
    }
    // A later visit of the menu: the scene is loaded afresh and runs a frame.
    void VisitMenuAgain() {
        ASSERT_TRUE(platform::SceneManager::Load("Menu"));
        world.Step();
    }
    // Taps `target` now, as a player would (the same way in both modes).
    void Tap(const std::string& target) {
        Play("[{\"at\": " + std::to_string(world.Now()) + ", \"tap\": \"" + target + "\"}]");
        world.Step(2);
    }
    // Sends the analytics queue's events for a menu opened without the splash.
    void SendAnalytics() {
        zentik::Analytics::AnalyticsReady = true;
        platform::SceneObject::Create("Analytics")->AddComponent<zentik::Analytics>();
    }
    bool Active(const std::string& path) { return Object(path).ActiveInHierarchy(); }
    // The log so far, one line a line, for failure messages.
    std::string LogText() const {
        std::string text;
        for (const auto& line : world.log.Lines()) {
            text += line.text + "\n";
        }
        return text;
    }

    platform::services::testing::FakeDeviceBridge* device = nullptr;
    platform::services::testing::FakeAnalyticsService* analytics = nullptr;

  private:
    std::filesystem::path RemoteFile() const { return remote.Path() / "remote_config.json"; }
    testutil::TempDir remote;
};

// The shipped remote document with `changes` applied.
inline nlohmann::json ShippedRemote(const nlohmann::json& changes = nlohmann::json::object()) {
    std::ifstream in(std::string(DP_SOURCE_DIR) + "/assets/remote_config.json");
    nlohmann::json document = nlohmann::json::parse(in);
    document.update(changes);
    return document;
}

}  // namespace engagementtest
