// The groups' reading rules, with values fetched by the real local service
// from a remote document on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "common/TestWorld.h"
#include "platform/services/LocalRemoteConfigService.h"
#include "platform/services/Services.h"
#include "settings/AdvertisingSettings.h"
#include "settings/GameSettings.h"
#include "settings/MoreGamesSettings.h"
#include "settings/RateSettings.h"
#include "settings/RemoteSettingsBase.h"
#include "settings/SocialSettings.h"

using namespace platform;
using namespace zentik;
using platform::services::Services;

namespace {

// Each test gets a new fixture, so the directories and the scene object are its own. The `service`
// and `object` pointers are borrowed: the service belongs to `Services` once it is installed. The
// values under test are static members of the groups, which is why a case can see what an earlier
// `Setup` left behind.
class SettingsGroupsTest : public ::testing::Test {
  protected:
    // The address names a remote.json that does not exist yet; the first `Publish` writes it. A
    // test that never publishes therefore sees just built-in or declared values.
    void SetUp() override {
        services::LocalRemoteConfigOptions options;
        options.url = "file://" + (remote.Path() / "remote.json").string();
        options.dataDirectory = world.data.Path();
        auto made = std::make_unique<services::LocalRemoteConfigService>(options);
        // The raw pointer has to be taken before the move, since `made` is null once ownership has
        // passed to `Services`.
        service = made.get();
        Services::InstallRemoteConfig(std::move(made));
        object = SceneObject::Create("Remote");
    }
    // Adds the group to the shared object and hands its declared defaults to the service,
    // converted by the `ToConfig` overload for the type each one holds. It does not call `Setup`,
    // so a test decides when the values are applied.
    template <class Group>
    Group* Add() {
        Group* group = object->AddComponent<Group>();
        services::ConfigDefaults defaults;
        for (const auto& [key, value] : group->defaults) {
            // The capture `&key = key` gives the lambda a named reference, because C++17 does not
            // let a lambda capture a structured binding directly.
            std::visit([&, &key = key](const auto& v) { defaults[key] = ToConfig(v); }, value);
        }
        service->SetDefaults(defaults);
        return group;
    }
    // Publishes `document`, fetches it and activates it, as a fetch would.
    void Publish(const nlohmann::json& document) {
        // The stream is a temporary that closes at the end of this statement, so the whole
        // document is on disk before the fetch starts.
        std::ofstream(remote.Path() / "remote.json") << document.dump();
        std::promise<services::TaskEnd> done;
        // The callback refers to the local promise, so it has to run before this method returns.
        // The pump below runs it; otherwise waiting on the future would never end.
        service->Fetch(std::chrono::seconds(0),
                       [&](services::TaskEnd end) { done.set_value(end); });
        service->Pump();  // a file on this machine: local work, done at the pump
        ASSERT_EQ(done.get_future().get(), services::TaskEnd::Completed);
        // Activation follows a completed fetch, so a `Setup` called after `Publish` reads the new
        // document.
        service->Activate();
    }
    static services::ConfigValue ToConfig(bool v) { return v; }
    // Widening to 64 bits cannot change the value. The loss of high bits tested further down
    // happens on the way back, when a group stores what the service returns.
    static services::ConfigValue ToConfig(std::int32_t v) { return std::int64_t{v}; }
    static services::ConfigValue ToConfig(const std::string& v) { return v; }

    testutil::TestWorld world;
    testutil::TempDir remote;
    services::LocalRemoteConfigService* service = nullptr;
    SceneObject* object = nullptr;
};

// Nothing is published and no `Setup` is called. The social pairs are read after their group is
// added, the other values without any component.
TEST_F(SettingsGroupsTest, BuiltInValuesBeforeTheFirstApplication) {
    EXPECT_TRUE(AdvertisingSettings::interstitial_enabled);
    EXPECT_TRUE(AdvertisingSettings::banner_enabled);
    EXPECT_FALSE(AdvertisingSettings::analytic_analyze_ads);
    EXPECT_TRUE(AdvertisingSettings::interstitial_on_exit);
    EXPECT_FALSE(AdvertisingSettings::interstitial_on_restart);
    EXPECT_FALSE(AdvertisingSettings::interstitial_on_loading);
    // The size is asserted, not just expected, because `front` and `back` are undefined on an
    // empty vector.
    ASSERT_EQ(GameSettings::coasters_order.size(), 19u);
    EXPECT_EQ(GameSettings::coasters_order.front(), "Condor");
    EXPECT_EQ(GameSettings::coasters_order.back(), "BumperCars");
    EXPECT_FALSE(MoreGamesSettings::IsMoreGamesOn);
    EXPECT_FALSE(MoreGamesSettings::Data);
    EXPECT_EQ(MoreGamesSettings::more_games_show_every, 2);
    EXPECT_EQ(RateSettings::rate_show_every_menu, 3);
    Add<SocialSettings>();
    EXPECT_EQ(SocialSettings::fb_url.app, "fb://page/ambertailgames");
    EXPECT_EQ(SocialSettings::fb_url.web, "https://www.facebook.com/ambertailgames");
    EXPECT_TRUE(SocialSettings::insta_url.IsNotNull());
    EXPECT_TRUE(SocialSettings::twitter_url.IsNotNull());
}

// Comparing whole vectors pins the order and the number of keys, so adding, renaming or moving a
// declared key fails here.
TEST_F(SettingsGroupsTest, DeclaredKeysInOrder) {
    auto keys = [](const RemoteSettingsBase& group) {
        std::vector<std::string> out;
        for (const auto& [key, value] : group.defaults) {
            out.push_back(key);
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(keys(*Add<AdvertisingSettings>()),
              (V{"interstitial_enabled", "banner_enabled", "analytic_analyze_ads",
                 "interstitial_on_exit", "interstitial_on_restart", "interstitial_on_loading",
                 "interstitial_min_interval_seconds"}));
    EXPECT_EQ(keys(*Add<GameSettings>()), (V{"coasters_order"}));
    EXPECT_EQ(keys(*Add<MoreGamesSettings>()), (V{"more_games_data", "more_games_show_every"}));
    EXPECT_EQ(keys(*Add<RateSettings>()), (V{"rate_show_every_menu"}));
    EXPECT_EQ(keys(*Add<SocialSettings>()), (V{"fb_url", "insta_url", "twitter_url"}));
}

// The cases run in sequence against one static list, so their order matters: the empty value
// expects exactly what "Teacup;" left. Empty pieces are kept, so "Condor;;Wheel" gives three
// entries and a trailing semicolon adds an empty last one.
TEST_F(SettingsGroupsTest, CoastersOrderSplitsAtEverySemicolonAndAnEmptyValueKeepsTheOrder) {
    using V = std::vector<std::string>;
    struct Case {
        nlohmann::json remote;
        V order;
    };
    const Case cases[] = {
        {"Condor;Wheel", V{"Condor", "Wheel"}},
        {"Condor;;Wheel", V{"Condor", "", "Wheel"}},
        {"Teacup;", V{"Teacup", ""}},
        {"", V{"Teacup", ""}},  // empty: the previous order stays
        {5, V{"5"}},            // not a text: its JSON form
        {"Airplane;Wheel", V{"Airplane", "Wheel"}},
    };
    GameSettings* group = Add<GameSettings>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.dump());
        Publish({{"coasters_order", c.remote}});
        group->Setup();
        EXPECT_EQ(GameSettings::coasters_order, c.order);
    }
    // The last case left two names, and the preference text is that same list in its published
    // form, with a semicolon between the names.
    group->FillEditorValues();
    EXPECT_EQ(group->pref_coasters_order, "Airplane;Wheel");
}

// The service's 64-bit number is cut to 32 bits, not clamped: 2^32 + 2 leaves 2, and 2^31 leaves
// just the sign bit, which is the smallest 32-bit value. Digits in a text count as a number, and
// 2.9 loses its fraction.
TEST_F(SettingsGroupsTest, NumbersKeepTheirLow32Bits) {
    struct Case {
        nlohmann::json remote;
        std::int32_t stored;
    };
    const Case cases[] = {
        {4, 4},
        {4294967298LL, 2},  // 2^32 + 2
        {2147483648LL, -2147483647 - 1},
        {-1, -1},
        {"7", 7},
        {"seven", 0},  // the service reads a non-number as 0
        {2.9, 2},
    };
    Add<MoreGamesSettings>();
    RateSettings* rate = Add<RateSettings>();
    MoreGamesSettings* more = object->GetComponent<MoreGamesSettings>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.dump());
        // One document carries the same value under both keys, so a single fetch checks that the
        // two groups narrow it alike.
        Publish({{"more_games_show_every", c.remote}, {"rate_show_every_menu", c.remote}});
        more->Setup();
        rate->Setup();
        EXPECT_EQ(MoreGamesSettings::more_games_show_every, c.stored);
        EXPECT_EQ(RateSettings::rate_show_every_menu, c.stored);
    }
}

// The cases build on each other. A value without a semicolon changes neither half of the pair, so
// the first two cases still see the built-in pair and the last one sees the pair set just before
// it. An empty half is accepted, and a third piece, as in "a;b;c", is dropped.
TEST_F(SettingsGroupsTest, SocialPairsNeedASemicolon) {
    struct Case {
        const char* remote;
        const char* app;
        const char* web;
    };
    const Case cases[] = {
        {"", "fb://page/ambertailgames", "https://www.facebook.com/ambertailgames"},
        {"fb://page/other", "fb://page/ambertailgames", "https://www.facebook.com/ambertailgames"},
        {"fb://page/x;https://x.example", "fb://page/x", "https://x.example"},
        {"a;b;c", "a", "b"},
        {";https://web.only", "", "https://web.only"},
        {"no semicolon", "", "https://web.only"},  // keeps what the last value set
    };
    SocialSettings* group = Add<SocialSettings>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        // The second pair is good in each round, so the first round also shows that an unusable
        // `fb_url` does not stop the keys after it from being read.
        Publish({{"fb_url", c.remote}, {"insta_url", "i;w"}});
        group->Setup();
        EXPECT_EQ(SocialSettings::fb_url.app, c.app);
        EXPECT_EQ(SocialSettings::fb_url.web, c.web);
        EXPECT_EQ(SocialSettings::insta_url.app, "i");
        EXPECT_EQ(SocialSettings::twitter_url.app, "twitter://user?screen_name=ambertailgames")
            << "an undeclared remote value leaves the built-in pair";
    }
}

// The order of the cases carries the meaning. Unreadable text before any good list leaves the
// feature off and `Data` unset; the same kind of text after a good list leaves both as they were.
// An empty object reads as a list of no games and keeps the feature on, while empty text switches
// it off with `Data` still set.
TEST_F(SettingsGroupsTest, MoreGamesDataSwitchesTheFeatureOnlyWhenItReads) {
    const std::string good =
        R"({"games": [{"isEnabled": true, "objName": "RaptorRun", "bundleGoogle": "com.a.b"},
                      {"objName": "DeepSea", "unknown": 1}]})";
    struct Case {
        const char* name;
        std::string remote;
        bool on;
        size_t games;  // size of Data->games, or npos for no Data
    };
    // A count of 0 is a real result here, so missing `Data` needs a value that no list size can
    // reach.
    constexpr size_t kNone = std::string::npos;
    const Case cases[] = {
        {"not JSON on a first run", "{\"games\": [", false, kNone},
        {"the wrong type", R"({"games": [{"isEnabled": "yes"}]})", false, kNone},
        {"null", "null", false, kNone},
        {"a good list", good, true, 2},
        {"not JSON after a good list", "not json", true, 2},
        {"no games member", "{}", true, 0},
        {"empty after a good list", "", false, 0},
    };
    MoreGamesSettings* group = Add<MoreGamesSettings>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.log.Clear();
        Publish({{"more_games_data", c.remote}});
        group->Setup();
        // The raw text is stored even when it cannot be parsed.
        EXPECT_EQ(group->more_games_json, c.remote);
        EXPECT_EQ(MoreGamesSettings::IsMoreGamesOn, c.on);
        if (c.games == kNone) {
            EXPECT_FALSE(MoreGamesSettings::Data);
        } else {
            ASSERT_TRUE(MoreGamesSettings::Data);
            EXPECT_EQ(MoreGamesSettings::Data->games.size(), c.games);
        }
    }
    // The log is cleared at the start of each round, so this covers the last case alone: empty
    // text is not reported as malformed.
    EXPECT_TRUE(world.log.Lines().empty());
}

// The number 3 stands where a boolean is needed. The report has to name both the remote key and
// the path to the member inside the list.
TEST_F(SettingsGroupsTest, AMalformedMoreGamesListIsReportedOnceWithWhatWasWrong) {
    MoreGamesSettings* group = Add<MoreGamesSettings>();
    Publish({{"more_games_data", R"({"games": [{"isEnabled": 3}]})"}});
    group->Setup();
    ASSERT_EQ(world.log.Count("more_games_data"), 1);
    EXPECT_TRUE(world.log.Contains("games[0].isEnabled"));
}

TEST_F(SettingsGroupsTest, AGoodMoreGamesListIsReadByMemberName) {
    MoreGamesSettings* group = Add<MoreGamesSettings>();
    Publish({{"more_games_data",
              R"({"games": [{"isEnabled": true, "objName": "RaptorRun",
                  "bundleGoogle": "com.ambertailgames.raptorrunvr", "bundleIos": "i",
                  "idIos": "1"}]})"}});
    group->Setup();
    ASSERT_TRUE(MoreGamesSettings::Data);
    const Params& game = MoreGamesSettings::Data->games.at(0);
    EXPECT_TRUE(game.isEnabled);
    EXPECT_EQ(game.objName, "RaptorRun");
    EXPECT_EQ(game.GetIdentifier(), "com.ambertailgames.raptorrunvr");
    // The referrer is percent-encoded so that it stays one parameter of the address: %3D is "="
    // and %26 is "&". Unencoded, its own "&" would split it in two.
    EXPECT_EQ(game.GetDownloadUrl(),
              "market://details?id=com.ambertailgames.raptorrunvr&referrer=utm_source%3D"
              "com.ambertailgames.dinoparkvr%26utm_medium%3Dmoregames");
    // Writing the list out and reading it back has to keep a member, `idIos`, that the checks
    // above do not touch.
    auto again = RemoteSettingsBase::FromJson<MoreGamesEntity>(
        RemoteSettingsBase::GetJson(*MoreGamesSettings::Data));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->games.at(0).idIos, "1");
    EXPECT_FALSE(RemoteSettingsBase::FromJson<MoreGamesEntity>(""));
}

// Each published value is the opposite of the built-in one checked in the first test, so a key
// that was skipped would show. Text that is not a known boolean, like "maybe", gives false and
// does not leave the switch as it was.
TEST_F(SettingsGroupsTest, AdvertisingSwitchesFollowTheServicesBooleanRules) {
    AdvertisingSettings* group = Add<AdvertisingSettings>();
    Publish({{"analytic_analyze_ads", "yes"},
             {"interstitial_on_exit", false},
             {"interstitial_on_restart", 1},
             {"banner_enabled", "maybe"}});
    group->Setup();
    EXPECT_TRUE(AdvertisingSettings::analytic_analyze_ads);
    EXPECT_FALSE(AdvertisingSettings::interstitial_on_exit);
    EXPECT_TRUE(AdvertisingSettings::interstitial_on_restart);
    EXPECT_FALSE(AdvertisingSettings::banner_enabled);
    EXPECT_TRUE(AdvertisingSettings::interstitial_enabled) << "not fetched: the declared default";
    EXPECT_FALSE(AdvertisingSettings::interstitial_on_loading);
}

}  // namespace
