/*
 * Checks that the local device bridge answers questions about the device from settings, and that
 * opening a URL is recorded without any command being run. One test builds the bridge through the
 * settings path, with two overrides applied first; the other passes its options directly. The
 * second test then compares two records of the same calls, the trace and the log.
 */
#include "common/LogCapture.h"
#include "common/TraceCapture.h"
#include "platform/services/LocalDeviceBridge.h"

#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "common/TempDir.h"

namespace platform::services {
namespace {

class LocalDeviceBridgeTest : public servicetest::GameThreadTest {
  protected:
    testutil::TempDir dir_;
};

TEST_F(LocalDeviceBridgeTest, FactsComeFromTheSettings) {
    Settings settings = Settings::LoadShipped();
    settings.Override("device.installed_packages", "com.facebook.katana, com.twitter.android");
    settings.Override("device.has_gyroscope", "false");
    LocalDeviceBridge device(LocalDeviceOptions::FromSettings(settings, dir_.Path()));
    EXPECT_EQ(device.PackageIdentifier(), settings.GetString("application.package_identifier"));
    EXPECT_TRUE(device.IsPackageInstalled("com.twitter.android"));
    EXPECT_FALSE(device.IsPackageInstalled("com.instagram.android"));
    // Matching is on the whole identifier: this text is a prefix of an installed package and still
    // counts as absent.
    EXPECT_FALSE(device.IsPackageInstalled("com.twitter"));
    EXPECT_FALSE(device.HasGyroscope());
    EXPECT_EQ(device.PersistentDataPath(), dir_.Path());
}

TEST_F(LocalDeviceBridgeTest, OpeningAUrlOnlyReportsIt) {
    // The touch commands embedded in the URLs below would create this file, so its absence after
    // the loop shows that no shell interpreted them.
    std::filesystem::path marker = dir_ / "ran";
    const std::string m = marker.string();
    const std::vector<std::string> urls = {
        "market://details?id=com.ambertailgames.dinoparkvr",
        "https://www.example.com/page?a=1&b=2",
        "file:///bin/sh",
        "x; touch " + m,
        "$(touch " + m + ")",
        "`touch " + m + "`",
        "https://example.com/\" && touch " + m + " && \"",
        "http://example.com/\nfake log line",
    };
    LocalDeviceBridge device({"com.example", {}, true, dir_.Path()});
    TraceCapture trace;
    LogCapture log;
    for (const auto& url : urls) {
        device.OpenUrl(url);
    }
    EXPECT_FALSE(std::filesystem::exists(marker)) << "something ran a command";

    auto opened = trace.Named("url.open");
    ASSERT_EQ(opened.size(), urls.size());
    for (size_t i = 0; i < urls.size(); ++i) {
        // The trace keeps the URL exactly as passed, raw line break included; escaping applies to
        // the log text.
        EXPECT_EQ(opened[i].fields, (nlohmann::json{{"url", urls[i]}}));
    }
    ASSERT_EQ(log.Lines().size(), urls.size());
    EXPECT_EQ(log.Lines()[0].text, "Open URL: " + urls[0]);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Debug);
    // The line break comes out as the four characters \x0A, so this URL cannot forge a second log
    // line.
    EXPECT_EQ(log.Lines().back().text, "Open URL: http://example.com/\\x0Afake log line");
}

}  // namespace
}  // namespace platform::services
