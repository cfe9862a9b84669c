/*
 * Pins the mapping between C++ records and JSON text in both directions. The sample types are
 * registered through macros, after which the reading and writing templates handle them, nested to
 * any depth used here. Reading starts from a record's own defaults and overwrites what the text
 * supplies; a value of the wrong kind fails the whole read with a message that gives its path.
 * FromJson reports failure by throwing JsonError, TryFromJson by returning false and filling an
 * error string. Several tests write a value and read it back, so a change to one direction usually
 * needs the matching change in the other.
 */
#include "platform/io/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jsontest {

using platform::io::DateTime;

// The numbers are part of the format as well as the names: an integer in the text is read as the
// enumerator with that value.
enum class Format { Icon = 0, Interstitial = 1, Banner = 2, LargeBanner = 3 };
DP_JSON_ENUM(Format, Icon, Interstitial, Banner, LargeBanner)

enum class Platform { None = 0, Android = 1, Ios = 2, Web = 4 };
// Each named platform has its own bit, so a set is the sum of its members: Android and Ios make 3,
// Ios and Web make 6.
DP_JSON_FLAGS(Platform, None, Android, Ios, Web)

struct Advertisement {
    Format format = Format::Icon;
    std::string gameName;
};
DP_JSON_RECORD(Advertisement, format, gameName)

struct Game {
    // Several defaults here differ from the zero value of their type (180, "icon.png", Android),
    // which lets a test tell a kept default from a value that was merely cleared.
    int AppIdInternal = 0;
    std::string Name;
    std::string IconName = "icon.png";
    bool ShowDirectlyFromWidgetAndroid = false;
    float WidgetRefreshRate = 180;
    Platform platforms = Platform::Android;
    std::vector<Advertisement> AdvertisedGamesAndroid;
    // Runtime state, never read or written.
    std::string IconPath = "unmapped";
};
// Members are written in the order of this list. A member left out of it, such as IconPath, does
// not take part in reading or writing.
DP_JSON_RECORD(Game, AppIdInternal, Name, IconName, ShowDirectlyFromWidgetAndroid,
               WidgetRefreshRate, platforms, AdvertisedGamesAndroid)

struct Catalogue {
    std::string HostingUrl = "https://games.example/";
    std::string IconsPath = "icons/";
    std::vector<Game> Games;
};
DP_JSON_RECORD(Catalogue, HostingUrl, IconsPath, Games)

struct CacheEntry {
    std::string path;
    DateTime expirationDateTime;
};
DP_JSON_RECORD(CacheEntry, path, expirationDateTime)

struct Kinds {
    std::optional<int> count;
    std::shared_ptr<Advertisement> ad;
    std::map<std::string, int> scores;
    std::int64_t big = 0;
    std::uint8_t small = 0;
    double ratio = 0;
    // This default differs from a plain Advertisement, whose name is empty, so that reading in
    // place can be told from replacing the whole record.
    Advertisement nested{Format::Banner, "kept"};
};
DP_JSON_RECORD(Kinds, count, ad, scores, big, small, ratio, nested)

}  // namespace jsontest

namespace {

using namespace jsontest;
using platform::io::DateTime;
using platform::io::FromJson;
using platform::io::JsonError;
using platform::io::JsonStyle;
using platform::io::ToJson;
using platform::io::TryFromJson;

// Returns the message of a read that has to fail. A read that succeeds is recorded as a test
// failure, but the function still returns, so the caller's comparison runs too.
std::string ReadError(std::string_view text) {
    Catalogue out;
    std::string error;
    EXPECT_FALSE(TryFromJson(text, out, &error)) << text;
    return error;
}

TEST(Json, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // The game has both "Name" and "name"; only the exact spelling reaches the member, and the
    // other is skipped like any unknown one, whatever is nested inside it.
    const auto catalogue = FromJson<Catalogue>(R"({
        "Games": [{"Name": "Raptor Run", "name": "lower case is another member",
                   "Extra": {"deep": [1, 2, {"x": null}]}}],
        "Unknown": 5
    })");
    EXPECT_EQ(catalogue.HostingUrl, "https://games.example/");
    EXPECT_EQ(catalogue.IconsPath, "icons/");
    ASSERT_EQ(catalogue.Games.size(), 1u);
    const Game& game = catalogue.Games[0];
    EXPECT_EQ(game.Name, "Raptor Run");
    EXPECT_EQ(game.IconName, "icon.png");
    EXPECT_EQ(game.AppIdInternal, 0);
    EXPECT_FALSE(game.ShowDirectlyFromWidgetAndroid);
    EXPECT_EQ(game.WidgetRefreshRate, 180.0f);
    EXPECT_EQ(game.platforms, Platform::Android);
    EXPECT_TRUE(game.AdvertisedGamesAndroid.empty());

    // With only the lower-case key present, Name keeps its empty default; there is no fallback to
    // a match that ignores case.
    EXPECT_EQ(FromJson<Game>(R"({"name": "x"})").Name, "");
}

TEST(Json, WritesMembersInOrderIndentedOrCompact) {
    Game game;
    game.AppIdInternal = 7;
    game.Name = "Stego";
    // A float has to be written with the shortest digits that identify it as a float. Widened to
    // double first, 0.1f would come out as 0.10000000149011612.
    game.WidgetRefreshRate = 0.1f;
    game.platforms = static_cast<Platform>(3);
    game.AdvertisedGamesAndroid = {{Format::LargeBanner, "Ptero"}};
    EXPECT_EQ(ToJson(game, JsonStyle::Compact),
              R"({"AppIdInternal":7,"Name":"Stego","IconName":"icon.png",)"
              R"("ShowDirectlyFromWidgetAndroid":false,"WidgetRefreshRate":0.1,)"
              R"("platforms":"Android, Ios","AdvertisedGamesAndroid":)"
              R"([{"format":"LargeBanner","gameName":"Ptero"}]})");
    // No style is passed here, so this also fixes indented output as the default.
    EXPECT_EQ(ToJson(Advertisement{Format::Banner, "T-Rex"}),
              "{\n  \"format\": \"Banner\",\n  \"gameName\": \"T-Rex\"\n}");
}

TEST(Json, RoundTripsNestedRecordsAndLists) {
    Catalogue catalogue;
    catalogue.HostingUrl = "https://other.example/";
    for (int i = 0; i < 3; ++i) {
        Game game;
        game.AppIdInternal = i;
        game.Name = "Game " + std::to_string(i);
        game.ShowDirectlyFromWidgetAndroid = i == 1;
        // The rates 0, 12.5 and 25 are exact in binary, so comparing them with equality later is
        // sound.
        game.WidgetRefreshRate = 12.5f * static_cast<float>(i);
        game.platforms = static_cast<Platform>(i);
        game.AdvertisedGamesAndroid = {{Format::Interstitial, "A"}, {Format::Banner, "B"}};
        catalogue.Games.push_back(game);
    }
    for (auto style : {JsonStyle::Indented, JsonStyle::Compact}) {
        const std::string text = ToJson(catalogue, style);
        const auto back = FromJson<Catalogue>(text);
        // The records define no equality operator, so the value read back is written again and the
        // two texts are compared, which covers all registered members at once.
        EXPECT_EQ(ToJson(back, style), text);
        ASSERT_EQ(back.Games.size(), 3u);
        EXPECT_EQ(back.Games[2].AdvertisedGamesAndroid[1].format, Format::Banner);
        EXPECT_EQ(back.Games[1].WidgetRefreshRate, 12.5f);
    }
}

TEST(Json, OneBadValueFailsTheWholeReadNamingItsPath) {
    // Paths join members with dots and add zero-based indexes in brackets, so a fault in the third
    // game reads "Games[2].IconName". An error on the outermost value has no path and says "(top
    // level)". Numbers are checked against the member's own type: 3000000000 is above the int
    // maximum of 2147483647, and 1e300 is far beyond what a float can hold.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"Games":[{},{},{"IconName":5}]})",
         "Games[2].IconName: expected a string, got a number"},
        {R"({"Games":{}})", "Games: expected an array, got an object"},
        {R"({"Games":[{"AppIdInternal":"7"}]})",
         "Games[0].AppIdInternal: expected an integer, got a string"},
        {R"({"Games":[{"AppIdInternal":2.5}]})",
         "Games[0].AppIdInternal: expected an integer, got 2.5"},
        {R"({"Games":[{"AppIdInternal":3000000000}]})",
         "Games[0].AppIdInternal: expected an integer from -2147483648 to 2147483647, got "
         "3000000000"},
        {R"({"Games":[{"ShowDirectlyFromWidgetAndroid":1}]})",
         "Games[0].ShowDirectlyFromWidgetAndroid: expected true or false, got a number"},
        {R"({"Games":[{"WidgetRefreshRate":null}]})",
         "Games[0].WidgetRefreshRate: expected a number, got null"},
        {R"({"Games":[{"WidgetRefreshRate":1e300}]})",
         "Games[0].WidgetRefreshRate: the number 1e+300 is out of range"},
        {R"({"Games":[{"AdvertisedGamesAndroid":[{"format":"Video"}]}]})",
         R"(Games[0].AdvertisedGamesAndroid[0].format: "Video" is not a name of Format)"},
        {R"({"Games":[{"AdvertisedGamesAndroid":[{"format":true}]}]})",
         "Games[0].AdvertisedGamesAndroid[0].format: expected a name of Format, got true"},
        {"[1, 2]", "(top level): expected an object, got an array"},
        {"17", "(top level): expected an object, got a number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadError(c.text), c.error);
    }
    // The throwing variant refuses the same kind of mistake with an exception.
    EXPECT_THROW(FromJson<Catalogue>(R"({"Games":[{"Name":1}]})"), JsonError);
}

TEST(Json, MalformedTextIsAnErrorAndTryFromJsonLeavesTheTargetAlone) {
    for (const char* text : {"", "{", R"({"Games":[)", "{'single': 1}", "nul", "{} trailing"}) {
        Catalogue out;
        // A value that differs from the default "icons/", so that both a partial write and a reset
        // of the target would show.
        out.IconsPath = "untouched";
        std::string error;
        EXPECT_FALSE(TryFromJson(text, out, &error)) << text;
        EXPECT_TRUE(error.starts_with("not valid JSON: ")) << error;
        EXPECT_EQ(out.IconsPath, "untouched");
    }
}

TEST(Json, EnumerationsReadFromNamesAndIntegers) {
    const struct {
        const char* text;
        Format expected;
    } cases[] = {
        {R"({"format":"Banner"})", Format::Banner},
        {R"({"format":2})", Format::Banner},
        {R"({"format":0})", Format::Icon},
        {R"({"format":"LargeBanner"})", Format::LargeBanner},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromJson<Advertisement>(c.text).format, c.expected) << c.text;
    }
    // Names must match in case, and a comma-separated list is accepted for flag enumerations only,
    // so "Icon, Banner" is one unknown name here.
    EXPECT_THROW(FromJson<Advertisement>(R"({"format":"banner"})"), JsonError);
    EXPECT_THROW(FromJson<Advertisement>(R"({"format":"Icon, Banner"})"), JsonError);
    EXPECT_THROW(FromJson<Advertisement>(R"({"format":""})"), JsonError);

    // A value without a name survives as its number.
    const Advertisement unnamed{static_cast<Format>(9), ""};
    EXPECT_EQ(ToJson(unnamed, JsonStyle::Compact), R"({"format":9,"gameName":""})");
    EXPECT_EQ(FromJson<Advertisement>(ToJson(unnamed)).format, static_cast<Format>(9));
}

TEST(Json, FlagSetsJoinNamesWithCommas) {
    // Blanks around names are ignored, so " Ios ,  Web" gives 2 + 4 = 6. Each text carries its own
    // JSON quotes because it is pasted into the object as it stands; the unquoted 5 is therefore
    // an integer, Android plus Web.
    const struct {
        const char* text;
        int expected;
    } reads[] = {
        {R"("Android, Ios")", 3}, {R"("Android,Ios")", 3}, {R"(" Ios ,  Web")", 6},
        {R"("None")", 0},         {R"("Web")", 4},         {"5", 5},
    };
    for (const auto& r : reads) {
        const auto game = FromJson<Game>(std::string(R"({"platforms":)") + r.text + "}");
        EXPECT_EQ(static_cast<int>(game.platforms), r.expected) << r.text;
    }
    // A trailing comma leaves an empty last name, and an empty string is not read as None; both
    // are errors.
    for (const char* bad : {R"("Android, Windows")", R"("Android,")", R"("")", R"("android")"}) {
        EXPECT_THROW(FromJson<Game>(std::string(R"({"platforms":)") + bad + "}"), JsonError) << bad;
    }
    // The message quotes just the name that was not recognised, not the whole list.
    EXPECT_EQ(ReadError(R"({"Games":[{"platforms":"Ios, Windows"}]})"),
              R"(Games[0].platforms: "Windows" is not a name of Platform)");

    // Names are used only if they cover every bit. 9 is 8 + 1, and as 8 has no name the whole
    // value is written as the number 9 instead of naming Android and losing the rest. Zero uses
    // its own name, None.
    const struct {
        int value;
        const char* written;
    } writes[] = {{3, R"("Android, Ios")"},
                  {7, R"("Android, Ios, Web")"},
                  {0, R"("None")"},
                  {4, R"("Web")"},
                  {8, "8"},
                  {9, "9"}};
    for (const auto& w : writes) {
        Game game;
        game.platforms = static_cast<Platform>(w.value);
        // dump() gives JSON text, so a string shows its quotes and a number does not.
        EXPECT_EQ(platform::io::ToJsonValue(game)["platforms"].dump(), w.written);
        EXPECT_EQ(static_cast<int>(FromJson<Game>(ToJson(game)).platforms), w.value);
    }
}

TEST(Json, DateTimesAreWrittenInIsoFormAndReadBack) {
    const CacheEntry entry{"/data/icons/a.png", DateTime::FromUtcTicks(639335992851234567, 60)};
    const std::string text = ToJson(entry, JsonStyle::Compact);
    EXPECT_EQ(
        text,
        R"({"path":"/data/icons/a.png","expirationDateTime":"2026-12-23T06:08:05.1234567+01:00"})");
    const auto back = FromJson<CacheEntry>(text);
    // Ticks and offset are checked separately: the same instant written with another offset would
    // pass the first check and fail the second.
    EXPECT_EQ(back.expirationDateTime.UtcTicks(), 639335992851234567);
    EXPECT_EQ(back.expirationDateTime.OffsetMinutes(), 60);

    // Only date text is accepted. A raw tick count is refused, and so is null, although null is
    // allowed for strings and records.
    EXPECT_THROW(FromJson<CacheEntry>(R"({"expirationDateTime":"tomorrow"})"), JsonError);
    EXPECT_THROW(FromJson<CacheEntry>(R"({"expirationDateTime":638000000000000000})"), JsonError);
    EXPECT_THROW(FromJson<CacheEntry>(R"({"expirationDateTime":null})"), JsonError);
}

TEST(Json, OptionalSharedAndMapMembers) {
    // Null empties optionals, shared pointers and maps. For a nested record it gives a freshly
    // built value, so the name becomes "" and not the "kept" that Kinds sets.
    const auto empty = FromJson<Kinds>(R"({"count":null,"ad":null,"scores":null,"nested":null})");
    EXPECT_FALSE(empty.count);
    EXPECT_FALSE(empty.ad);
    EXPECT_TRUE(empty.scores.empty());
    EXPECT_EQ(empty.nested.gameName, "");

    // 9223372036854775807 and 255 are the largest values of their members. The pointer starts out
    // null, so its record is created during the read and has the default format Icon.
    const auto full = FromJson<Kinds>(
        R"({"count":3,"ad":{"gameName":"Ptero"},"scores":{"b":2,"a":1},"big":9223372036854775807,
            "small":255,"ratio":0.25,"nested":{"format":"Icon"}})");
    EXPECT_EQ(full.count, 3);
    ASSERT_TRUE(full.ad);
    EXPECT_EQ(full.ad->gameName, "Ptero");
    EXPECT_EQ(full.ad->format, Format::Icon);
    EXPECT_EQ(full.scores, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(full.big, INT64_MAX);
    EXPECT_EQ(full.small, 255);
    EXPECT_EQ(full.ratio, 0.25);
    // A nested record read in place keeps its own defaults for members the text lacks.
    EXPECT_EQ(full.nested.gameName, "kept");
    EXPECT_EQ(FromJson<Kinds>(ToJson(full)).scores, full.scores);

    // The first three are one step outside the range of their member: 256 and -1 for eight
    // unsigned bits, and one more than the largest 64-bit integer. The other two give a map a
    // value of the wrong type and an array instead of an object.
    for (const char* bad : {R"({"small":256})", R"({"small":-1})", R"({"big":9223372036854775808})",
                            R"({"scores":{"a":"1"}})", R"({"scores":[]})"}) {
        EXPECT_THROW(FromJson<Kinds>(bad), JsonError) << bad;
    }
    // A map key is free text, unlike a member name, so it is shown quoted and escaped in brackets;
    // a quote or dot in a key cannot be mistaken for part of the path.
    EXPECT_EQ(platform::io::JsonPath().Member("scores").Key("a\"b").ToString(),
              R"(scores["a\"b"])");
}

TEST(Json, NullTextReadsAsNoneOrAsDefaults) {
    // At the top level null follows the same rules as inside a record: pointers and optionals come
    // back empty, and a record comes back with its defaults.
    EXPECT_EQ(FromJson<std::shared_ptr<Catalogue>>("null"), nullptr);
    EXPECT_FALSE(FromJson<std::optional<Catalogue>>(" null "));
    EXPECT_EQ(FromJson<Catalogue>("null").IconsPath, "icons/");
    const auto games = FromJson<std::vector<Advertisement>>(R"([{"gameName":"A"},{"format":3}])");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].format, Format::LargeBanner);
    EXPECT_EQ(FromJson<Game>(R"({"Name":null})").Name, "");
}

}  // namespace
