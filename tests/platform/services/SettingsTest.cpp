/*
 * Pins down how settings are loaded from JSON, addressed by dotted keys, overridden from KEY=VALUE
 * texts and read through typed getters. The type of a setting comes from the value in the
 * document; an override is converted to that type or refused, and a getter of an unsuitable type
 * throws. The shipped file is checked against a full table of keys, while the other tests use a
 * small built-in document or files written to a temporary directory. Failures are expected as a
 * SettingsError whose message says what was wrong.
 */
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"

namespace platform::services {
namespace {

// The values set the types the override tests rely on: 43200 makes an integer, 0.8 a number, true
// a boolean, and the braces around the one package name a list of texts.
const nlohmann::json kDocument = {
    {"remote_config",
     {{"url", "file://${assets}/remote_config.json"}, {"cache_expiration_seconds", 43200}}},
    {"ads", {{"fill_rate", 0.8}, {"application_key", "a7c3e91f"}}},
    {"device", {{"has_gyroscope", true}, {"installed_packages", {"com.instagram.android"}}}},
};

TEST(SettingsTest, TheShippedFileHoldsEverySettingTheServicesRead) {
    Settings settings = Settings::LoadShipped();
    // A setting added to the shipped file needs a row here, because the key count is compared as
    // well.
    const std::vector<std::pair<const char*, Settings::Type>> expected = {
        {"application.package_identifier", Settings::Type::Text},
        {"crosspromotion.catalogue_base_url", Settings::Type::Text},
        {"remote_config.url", Settings::Type::Text},
        {"remote_config.cache_expiration_seconds", Settings::Type::Integer},
        {"remote_config.fetch_timeout_seconds", Settings::Type::Number},
        {"analytics.endpoint", Settings::Type::Text},
        {"analytics.batch_size", Settings::Type::Integer},
        {"analytics.interval_seconds", Settings::Type::Number},
        {"analytics.outbox_size", Settings::Type::Integer},
        {"ads.application_key", Settings::Type::Text},
        {"ads.interstitial_load_seconds", Settings::Type::Number},
        {"ads.banner_load_seconds", Settings::Type::Number},
        {"ads.interstitial_show_seconds", Settings::Type::Number},
        {"ads.fill_rate", Settings::Type::Number},
        {"ads.seed", Settings::Type::Integer},
        {"social.facebook.app", Settings::Type::Text},
        {"social.facebook.web", Settings::Type::Text},
        {"social.instagram.app", Settings::Type::Text},
        {"social.instagram.web", Settings::Type::Text},
        {"social.twitter.app", Settings::Type::Text},
        {"social.twitter.web", Settings::Type::Text},
        {"device.installed_packages", Settings::Type::TextList},
        {"device.has_gyroscope", Settings::Type::Boolean},
        {"display.eye_separation_mm", Settings::Type::Number},
        {"display.lens_k1", Settings::Type::Number},
        {"display.lens_k2", Settings::Type::Number},
        {"display.lens_separation_mm", Settings::Type::Number},
        {"display.screen_width_mm", Settings::Type::Number},
        {"clock.now", Settings::Type::Text},
    };
    for (const auto& [key, type] : expected) {
        // A missing key stops the test here, before its type is asked for.
        ASSERT_TRUE(settings.Has(key)) << key;
        EXPECT_EQ(settings.TypeOf(key), type) << key;
    }
    // The keys in the table are distinct and each was found above, so equal counts mean that the
    // file holds nothing else.
    EXPECT_EQ(settings.Keys().size(), expected.size());
    EXPECT_EQ(settings.GetInt("remote_config.cache_expiration_seconds"), 12 * 3600);
    // The expected address is worked out at run time, since the assets directory depends on where
    // the program is installed.
    EXPECT_EQ(settings.GetString("remote_config.url"),
              "file://" + (Paths::Assets() / "remote_config.json").string());
}

TEST(SettingsTest, OverridesTakeTheSettingsType) {
    struct Case {
        const char* key;
        const char* value;
        nlohmann::json expected;
    };
    // Among the edge cases, " -5 " is accepted with its spaces, and "1" is good enough for a
    // number. A list may be split at commas or written as a JSON array, which allows a comma
    // inside an item. An empty text gives an empty list, not a list with one empty item.
    const std::vector<Case> cases = {
        {"remote_config.url", "http://127.0.0.1:8080/c.json", "http://127.0.0.1:8080/c.json"},
        {"remote_config.url", "", ""},
        {"remote_config.cache_expiration_seconds", "60", 60},
        {"remote_config.cache_expiration_seconds", " -5 ", -5},
        {"ads.fill_rate", "0.25", 0.25},
        {"ads.fill_rate", "1", 1.0},
        {"device.has_gyroscope", "false", false},
        {"device.installed_packages", "a.b, c.d", {"a.b", "c.d"}},
        {"device.installed_packages", R"(["a,b"])", {"a,b"}},
        {"device.installed_packages", "", nlohmann::json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Settings are rebuilt for each case, so no override carries over into the next.
        Settings settings = Settings::FromJson(kDocument, "test");
        settings.OverrideAssignment(std::string(c.key) + "=" + c.value);
        // Getters refuse an unsuitable type, so the read has to go through the one that matches
        // the setting.
        switch (settings.TypeOf(c.key)) {
            case Settings::Type::Text:
                EXPECT_EQ(settings.GetString(c.key), c.expected.get<std::string>());
                break;
            case Settings::Type::Integer:
                EXPECT_EQ(settings.GetInt(c.key), c.expected.get<std::int64_t>());
                break;
            case Settings::Type::Number:
                EXPECT_DOUBLE_EQ(settings.GetDouble(c.key), c.expected.get<double>());
                break;
            case Settings::Type::Boolean:
                EXPECT_EQ(settings.GetBool(c.key), c.expected.get<bool>());
                break;
            case Settings::Type::TextList:
                EXPECT_EQ(settings.GetStringList(c.key),
                          c.expected.get<std::vector<std::string>>());
                break;
        }
    }
}

TEST(SettingsTest, BadOverridesSayWhatWasWrongAndChangeNothing) {
    struct Case {
        const char* assignment;
        const char* message;
    };
    // "ads" is a section, not a setting, and so is as unknown as the misspelt key. The long row of
    // nines is a whole number but exceeds a 64-bit integer, whose maximum is about 9.2e18. Each
    // message is a fragment to be found in the full text, so some rows check less of the wording
    // than others.
    const std::vector<Case> cases = {
        {"ads.fil_rate=0.5", "unknown setting \"ads.fil_rate\""},
        {"ads=0.5", "unknown setting \"ads\""},
        {"ads.fill_rate=half", "setting \"ads.fill_rate\" expects number, got \"half\""},
        {"ads.fill_rate=nan", "expects number"},
        {"remote_config.cache_expiration_seconds=12.5", "expects integer, got \"12.5\""},
        {"remote_config.cache_expiration_seconds=99999999999999999999", "expects integer"},
        {"device.has_gyroscope=yes", "expects true or false, got \"yes\""},
        {"device.installed_packages=a,,b", "none empty"},
        {"device.installed_packages=[1]", "expects list of texts"},
        {"ads.fill_rate", "must read KEY=VALUE"},
        {"=1", "must read KEY=VALUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        Settings settings = Settings::FromJson(kDocument, "test");
        try {
            settings.OverrideAssignment(c.assignment);
            // Reached only if the override did not throw. An exception of another type would not
            // be caught below and would fail the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The old values must still be there after the refusal, so the text has to be checked in
        // full before anything is stored.
        EXPECT_DOUBLE_EQ(settings.GetDouble("ads.fill_rate"), 0.8);
        EXPECT_EQ(settings.GetInt("remote_config.cache_expiration_seconds"), 43200);
        EXPECT_TRUE(settings.GetBool("device.has_gyroscope"));
    }
}

TEST(SettingsTest, ReadsOfAnotherTypeOrAnUnknownKeyAreErrors) {
    Settings settings = Settings::FromJson(kDocument, "test");
    // An integer setting may be read as a floating-point number, but not the other way round, as
    // the next line shows.
    EXPECT_DOUBLE_EQ(settings.GetDouble("remote_config.cache_expiration_seconds"), 43200.0);
    EXPECT_THROW(settings.GetInt("ads.fill_rate"), SettingsError);
    EXPECT_THROW(settings.GetString("device.has_gyroscope"), SettingsError);
    // A key that does not exist throws as well; it does not quietly read as false.
    EXPECT_THROW(settings.GetBool("device.gyroscope"), SettingsError);
}

TEST(SettingsTest, FilesThatAreNotSettingsNameTheFileAndTheKey) {
    testutil::TempDir dir;
    struct Case {
        const char* content;
        const char* message;
    };
    // From broken syntax to wrong structure: a missing value, a top-level array, a null, a list of
    // mixed types, and a key that contains a dot. The last is refused because the dot separates
    // section and setting, so "ads.seed" as a single key would look the same as seed inside ads.
    const std::vector<Case> cases = {
        {"{\"ads\": {\"fill_rate\": }}", "not valid JSON"},
        {"[1]", "must be a JSON object"},
        {"{\"ads\": {\"seed\": null}}", "setting \"ads.seed\" must be a text, boolean"},
        {"{\"ads\": {\"units\": [\"a\", 1]}}", "\"ads.units\""},
        {"{\"ads.seed\": 1}", "without \".\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        auto file = dir / "settings.json";
        ASSERT_TRUE(WriteFileAtomically(file, c.content));
        try {
            Settings::Load(file);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsError& e) {
            std::string message = e.what();
            // The error must name the file as well as the problem, so that a user can tell which
            // settings file to mend.
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // A file that does not exist raises the same exception type, so callers need one handler for
    // both.
    EXPECT_THROW(Settings::Load(dir / "absent.json"), SettingsError);
}

}  // namespace
}  // namespace platform::services
