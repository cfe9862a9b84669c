/*
 * Checks the process-wide access point to the platform services: what it builds from the installed
 * settings, how a tick reaches the ad simulation, and how installed test doubles replace the
 * defaults until a reset. The services are shared by the whole process, so the fixture points the
 * data directory at a temporary one before each test and resets the services after it. Each test
 * installs its settings or doubles first and then asks for the services, since the defaults are
 * made from the settings in force.
 */
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "common/TempDir.h"
#include "platform/core/Paths.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalRemoteConfigService.h"
#include "platform/services/testing/FakeAnalyticsService.h"
#include "platform/services/testing/FakeDeviceBridge.h"

namespace platform::services {
namespace {

class ServicesTest : public servicetest::GameThreadTest {
  protected:
    void SetUp() override {
        GameThreadTest::SetUp();
        oldDataDirectory_ = Paths::DataDirectory();
        Paths::SetDataDirectory(dir_.Path());
    }
    void TearDown() override {
        // Reset comes first so that services built on the temporary directory are dropped before
        // the old path is put back.
        Services::Reset();
        Paths::SetDataDirectory(oldDataDirectory_);
    }

    testutil::TempDir dir_;
    std::filesystem::path oldDataDirectory_;
};

TEST_F(ServicesTest, DefaultsAreTheLocalServicesBuiltFromTheSettingsInForce) {
    Settings settings = Settings::LoadShipped();
    settings.Override("application.package_identifier", "com.example.park");
    settings.Override("remote_config.cache_expiration_seconds", "600");
    Services::InstallSettings(settings);

    EXPECT_NE(dynamic_cast<LocalRemoteConfigService*>(&Services::RemoteConfig()), nullptr);
    // The override was given as the text 600 and comes back as a duration, so this covers the way
    // from settings through to the service.
    EXPECT_EQ(Services::RemoteConfig().DefaultCacheExpiration(), std::chrono::seconds(600));
    EXPECT_EQ(Services::Device().PackageIdentifier(), "com.example.park");
    EXPECT_EQ(Services::Device().PersistentDataPath(), dir_.Path());
    // Two calls must give the same object, or state held by the service would be lost between
    // callers.
    EXPECT_EQ(&Services::Analytics(), &Services::Analytics());

    Services::Analytics().LogEvent("Menu", "mode", "VR");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "analytics.jsonl"));
}

TEST_F(ServicesTest, TickMovesTheAdSimulationsClock) {
    Settings settings = Settings::LoadShipped();
    // A fill rate of 1 takes chance out of the load, so the outcome depends on the clock alone.
    settings.Override("ads.fill_rate", "1");
    Services::InstallSettings(settings);
    AdMediationService& ads = Services::Advertising();
    ads.Init(settings.GetString("ads.application_key"), {AdUnit::Interstitial});
    ads.LoadInterstitial();
    // Stops 0.1 s short of the configured load time, when the ad must not be ready yet; the next
    // tick covers the rest.
    Services::Tick(settings.GetDouble("ads.interstitial_load_seconds") - 0.1);
    EXPECT_FALSE(ads.IsInterstitialReady());
    Services::Tick(0.1);
    EXPECT_TRUE(ads.IsInterstitialReady());
}

TEST_F(ServicesTest, InstalledDoublesAnswerUntilReset) {
    auto fake = std::make_unique<testing::FakeAnalyticsService>();
    // Ownership moves to Services on the next line. This plain pointer is for reading the recorded
    // events and must not be followed after Reset.
    testing::FakeAnalyticsService* analytics = fake.get();
    Services::InstallAnalytics(std::move(fake));
    auto device = std::make_unique<testing::FakeDeviceBridge>();
    device->packageIdentifier = "com.example.fake";
    Services::InstallDevice(std::move(device));

    Services::Analytics().LogEvent("inter_show");
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"inter_show"});
    EXPECT_EQ(Services::Device().PackageIdentifier(), "com.example.fake");

    Services::Reset();
    EXPECT_EQ(Services::Device().PackageIdentifier(),
              Settings::LoadShipped().GetString("application.package_identifier"));
    EXPECT_EQ(dynamic_cast<testing::FakeAnalyticsService*>(&Services::Analytics()), nullptr);
}

TEST_F(ServicesTest, BadSettingsAreReportedWhenTheServicesAreMade) {
    Settings settings = Settings::LoadShipped();
    settings.Override("ads.fill_rate", "2");
    // Stands outside the try block: installing a fill rate of 2 must not throw. The error is
    // expected from CreateDefaults, where the services read the value.
    Services::InstallSettings(settings);
    try {
        Services::CreateDefaults();
        ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("ads.fill_rate"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace platform::services
