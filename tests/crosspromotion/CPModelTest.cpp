// The promotion model against a real catalogue server on 127.0.0.1 and real
// files in the test's data directory: which games this application
// advertises and in what order, the icon and video cache with its index and
// expiry, and what a failing catalogue or asset does (one message, the game
// goes on without promotion, nothing written outside the cache folders).
#include "crosspromotion/CPModel.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CrossPromotionWorld.h"
#include "crosspromotion/CPNotification.h"
#include "crosspromotion/Utils.h"
#include "platform/io/DateTime.h"

using namespace platform;
using namespace CrossPromotion;
using cptest::CrossPromotionWorld;
using cptest::GameEntry;
using cptest::OwnEntry;

namespace {

// Takes `turns` turns and records the game each one leaves in currentGame, "(none)" for null, so
// that order and wrap-around compare as one list. Nothing steps the world between turns, so the
// choice of game has to be settled inside PrepareNextAdvertisement itself.
std::vector<std::string> Cycle(CPModel& model, int turns) {
    std::vector<std::string> names;
    for (int i = 0; i < turns; ++i) {
        model.PrepareNextAdvertisement();
        names.push_back(model.currentGame ? model.currentGame->Name : "(none)");
    }
    return names;
}

// Judges by content, not by file extension: a JPEG starts with the bytes FF D8. A missing file, or
// one of three bytes or fewer, gives false rather than a failure of its own.
bool IsJpeg(const std::filesystem::path& path) {
    auto bytes = ReadWholeFile(path);
    // The casts matter where char is signed: the byte 0xFF would then read as -1 and never equal
    // 0xFF.
    return bytes && bytes->size() > 3 && static_cast<unsigned char>((*bytes)[0]) == 0xFF &&
           static_cast<unsigned char>((*bytes)[1]) == 0xD8;
}

// Hands the catalogue text straight to ParseDataFile, so no download result is involved. Five
// turns over at most three games run past the end of the list, which is what shows the refill: A,
// B, C, then A, B again.
TEST(CPModelSelection, TheOwnEntryDecidesWhichGamesCycleInWhichOrder) {
    struct Case {
        const char* what;
        std::vector<nlohmann::json> games;
        bool showDirectly;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"in list order, refilled after the last",
         {GameEntry("A", "com.maker.a"), GameEntry("B", "com.maker.b"),
          GameEntry("C", "com.maker.c")},
         false,
         {"A", "B", "C", "A", "B"}},
        {"shown directly from the widget: the first game only",
         {GameEntry("A", "com.maker.a"), GameEntry("B", "com.maker.b"),
          GameEntry("C", "com.maker.c")},
         true,
         {"A", "A", "A", "A", "A"}},
        {"a game without a store bundle is skipped",
         {GameEntry("A", ""), GameEntry("B", "com.maker.b"), GameEntry("C", "com.maker.c")},
         false,
         {"B", "C", "B", "C", "B"}},
        {"only games without bundles: nothing to show",
         {GameEntry("A", ""), GameEntry("B", ""), GameEntry("C", "")},
         false,
         {"(none)", "(none)", "(none)", "(none)", "(none)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrossPromotionWorld cp;
        std::vector<nlohmann::json> games = c.games;
        // The own entry always advertises all three names, whatever the case does to the games.
        // What changes the result is therefore the missing bundle or showDirectly, not the
        // advertised list. The 90 comes back below as WidgetRefreshRate.
        games.push_back(OwnEntry({"A", "B", "C"}, c.showDirectly, 90.0f));
        nlohmann::json doc = {{"Games", games}};
        cp.Start();
        cp.model->ParseDataFile(doc.dump());
        EXPECT_EQ(Cycle(*cp.model, 5), c.expected);
        EXPECT_EQ(cp.model->ShowDirectlyFromWidget, c.showDirectly);
        EXPECT_EQ(cp.model->WidgetRefreshRate, 90.0f);
        ASSERT_TRUE(cp.model->thisGame);
        EXPECT_EQ(cp.model->thisGame->Name, "Dino Park VR");
    }
}

// Serves each bad body with a normal answer, so the request succeeds and the failure can only come
// from reading the content. Every case must end in the same parse error message, with a detail
// that names the cause.
TEST(CPModelSelection, ACatalogueThatDoesNotFitIsRejectedAsAParseError) {
    struct Case {
        const char* what;
        std::string body;
        // A part of the log text that must appear, not the whole message.
        const char* detail;
    };
    // Advertises "Missing" beside "A". Only the first case includes this entry, and its catalogue
    // has no game of that name.
    const nlohmann::json own = OwnEntry({"A", "Missing"});
    const std::vector<Case> cases = {
        {"an advertised name that is not a game",
         nlohmann::json{{"Games", {GameEntry("A", "com.maker.a"), own}}}.dump(),
         "\"Missing\", which is not a game of the catalogue"},
        {"no entry for this application",
         nlohmann::json{{"Games", {GameEntry("A", "com.maker.a")}}}.dump(),
         "no entry for this application"},
        {"not JSON", "{\"Games\": [", "not valid JSON"},
        {"a value of the wrong type", R"({"Games": [{"Name": 5}]})", "Games[0].Name"},
        {"the literal null", "null", "the catalogue is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrossPromotionWorld cp;
        cp.server.Serve("/games.json", c.body);
        cp.Start();
        ASSERT_TRUE(cp.StepUntil([&] { return cp.world.log.Contains("Datafile parse error"); }))
            << cp.LogText();
        EXPECT_TRUE(cp.world.log.Contains("CPApplication> Datafile parse error"));
        EXPECT_TRUE(cp.world.log.Contains(c.detail)) << cp.LogText();
        EXPECT_FALSE(cp.model->gamesToAdvertise);
        // Turns are taken although gamesToAdvertise is still null: PrepareNextAdvertisement has to
        // cope with that and leave currentGame null each time.
        EXPECT_EQ(Cycle(*cp.model, 2), (std::vector<std::string>{"(none)", "(none)"}));
    }
}

// Both ways a request can fail, an error status and an answer that comes too late, must look the
// same to the game: one logged message, no games and no announcement.
TEST(CPModelCatalogue, AFailedRequestIsOneMessageAndNoPromotion) {
    struct Case {
        const char* what;
        int status;
        int delayMs;
        const char* message;
    };
    for (Case c : {Case{"HTTP error", 500, 0, "HTTP 500"},
                   Case{"slower than the time-out", 200, 2500, "timed out"}}) {
        SCOPED_TRACE(c.what);
        CrossPromotionWorld cp;
        // Set before Start so that the first request already runs under it. The answer delayed by
        // 2500 ms comes too late for this limit, while the undelayed HTTP 500 still arrives within
        // it.
        cp.model->TimeOut = 1;
        cp.ServeCatalogue({GameEntry("A", "com.maker.a"), OwnEntry({"A"})});
        // Replaces the good catalogue at the same path. The time-out case keeps the valid body, so
        // nothing but its lateness can make it fail.
        if (c.status != 200) {
            cp.server.Serve("/games.json", "oops", c.status);
        }
        cp.server.DelayCatalogue(c.delayMs);
        cp.Start();
        ASSERT_TRUE(
            cp.StepUntil([&] { return cp.world.log.Contains("Datafile download error: "); }, 5))
            << cp.LogText();
        EXPECT_EQ(cp.world.log.Count("CPApplication> Datafile download error: "), 1);
        EXPECT_TRUE(cp.world.log.Contains(c.message)) << cp.LogText();
        EXPECT_FALSE(cp.model->gamesToAdvertise);
        // Asks for a turn by hand after the failure, to show that a later request for an
        // advertisement is harmless too.
        cp.model->PrepareNextAdvertisement();
        EXPECT_FALSE(cp.model->currentGame);
        EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseLoaded), 0);
    }
}

// Follows one icon through the whole path: catalogue, download, file in the icons folder, entry in
// the index, sprite on the game, announcement. The checks after the wait rely on AdvertiseLoaded
// coming last, when file, index and sprite are already in place.
TEST(CPModelAssets, TheFirstIconIsDownloadedAsJpegIndexedAndAnnounced) {
    CrossPromotionWorld cp;
    cp.ServeCatalogue({GameEntry("A", "com.maker.a", "a.png"), OwnEntry({"A"})});
    cp.server.Serve("/icons/a.png", cptest::JpegPicture(8, 4));
    cp.Start();
    ASSERT_TRUE(cp.StepUntil([&] { return cp.recorder->Count(CPNotification::AdvertiseLoaded); }))
        << cp.LogText();
    const auto file = cp.Data() / "icons" / "a.png";
    EXPECT_TRUE(IsJpeg(file)) << "re-encoded whatever the served name says";
    ASSERT_TRUE(cp.model->currentGame);
    EXPECT_EQ(cp.model->currentGame->IconPath, file.string());
    ASSERT_TRUE(cp.model->currentGame->IconAsSprite);
    // The served picture is 8 wide, so this shows that the icon was decoded from the download.
    EXPECT_EQ(cp.model->currentGame->Icon->width, 8);
    EXPECT_FALSE(cp.model->currentGame->IsVideoEnabled);

    const nlohmann::json index = cp.Index();
    // Has to be an ASSERT: the index is const, and reading element 0 of an empty const JSON array
    // is undefined behaviour.
    ASSERT_EQ(index["cache"].size(), 1u) << index.dump();
    EXPECT_EQ(index["cache"][0]["path"], file.string());
    auto expiry =
        io::DateTime::ParseIso8601(index["cache"][0]["expirationDateTime"].get<std::string>());
    ASSERT_TRUE(expiry);
    // The expiry is an absolute time, so what remains of it is measured in days of 86400 seconds.
    // A little less than 7 is left, since the download happened a moment ago; the tolerance of
    // 0.01 day is 864 seconds, ample for a slow run.
    const double days =
        std::chrono::duration<double>(*expiry - io::DateTime::Now()).count() / 86400;
    EXPECT_NEAR(days, 7.0, 0.01);
    EXPECT_TRUE(std::filesystem::exists(cp.Data() / "result.txt"));

    // The next turn of the same game finds its icon ready: announced at once.
    cp.model->PrepareNextAdvertisement();
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseLoaded), 2);
    EXPECT_EQ(cp.server.Requests("/icons/a.png"), 1);
}

// The file is put in place before Start under the very name the catalogue gives, since the lookup
// goes by that name in the icons folder. The server is given no such picture, so an announcement
// can only come from the local file.
TEST(CPModelAssets, AnIconAlreadyCachedIsUsedWithoutARequest) {
    CrossPromotionWorld cp;
    WriteFileAtomically(cp.Data() / "icons" / "a.jpg", cptest::JpegPicture(4, 4));
    cp.ServeCatalogue({GameEntry("A", "com.maker.a", "a.jpg"), OwnEntry({"A"})});
    cp.Start();
    ASSERT_TRUE(cp.StepUntil([&] { return cp.recorder->Count(CPNotification::AdvertiseLoaded); }));
    EXPECT_EQ(cp.server.Requests("/icons/a.jpg"), 0);
    // The index records downloads, not whatever lies in the folder: a file that was already there
    // is used but gets no entry.
    EXPECT_TRUE(cp.Index()["cache"].empty()) << "nothing was downloaded";
    EXPECT_FALSE(cp.world.log.Contains("Download image exception"))
        << "a load that finishes at once is no failure";
    cp.model->PrepareNextAdvertisement();
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseLoaded), 2) << "announced at once";
    EXPECT_FALSE(cp.world.log.Contains("Download image exception"));
}

// The parts are simply put one after the other, with no slash added or removed: "/cdn" and "a.jpg"
// give "/cdna.jpg". Without an icon base, the hosting url ending in "/" followed by "pics/" and
// "a.jpg" gives "/pics/a.jpg".
TEST(CPModelAssets, TheIconUrlIsJoinedExactlyAsTheCatalogueGivesIt) {
    struct Case {
        const char* what;
        std::string iconUrl;  // relative to the server
        nlohmann::json extra;
        std::string requested;
    };
    for (const Case& c : std::vector<Case>{
             {"an icon base ending in /", "/cdn/", {}, "/cdn/a.jpg"},
             {"an icon base without /", "/cdn", {}, "/cdna.jpg"},
             {"no icon base: hosting url and icons path",
              "",
              {{"IconsPath", "pics/"}},
              "/pics/a.jpg"},
         }) {
        SCOPED_TRACE(c.what);
        CrossPromotionWorld cp;
        nlohmann::json game = GameEntry("A", "com.maker.a", "a.jpg");
        if (!c.iconUrl.empty()) {
            game["IconUrl"] = cp.server.Url(c.iconUrl);
        }
        cp.ServeCatalogue({game, OwnEntry({"A"})}, c.extra);
        // The picture is served at the expected path only, so a different join finds nothing and
        // the wait below fails, before the request count is even looked at.
        cp.server.Serve(c.requested, cptest::JpegPicture(2, 2));
        cp.Start();
        ASSERT_TRUE(cp.StepUntil([&] {
            return cp.recorder->Count(CPNotification::AdvertiseLoaded);
        })) << cp.LogText();
        EXPECT_EQ(cp.server.Requests(c.requested), 1);
    }
}

// The stored file takes its name from the game, not from the url: "/clips/raptor.mp4" ends up as
// "Raptor Run.mp4". Its bytes must equal the served ones, whereas an icon is encoded anew.
TEST(CPModelAssets, AGameWithAVideoIsShownByVideoStoredUnchanged) {
    CrossPromotionWorld cp;
    nlohmann::json game = GameEntry("Raptor Run", "com.maker.raptor", "r.jpg");
    game["VideoIconUrl"] = cp.server.Url("/clips/raptor.mp4");
    cp.ServeCatalogue({game, OwnEntry({"Raptor Run"})});
    cp.server.Serve("/clips/raptor.mp4", cptest::kVideoBytes);
    // The icon is available as well, so the zero requests counted below show that the video was
    // preferred and not that the icon was out of reach.
    cp.server.Serve("/icons/r.jpg", cptest::JpegPicture(2, 2));
    cp.Start();
    ASSERT_TRUE(cp.StepUntil([&] { return cp.recorder->Count(CPNotification::AdvertiseLoaded); }))
        << cp.LogText();
    const auto file = cp.Data() / "movie" / "Raptor Run.mp4";
    EXPECT_EQ(ReadWholeFile(file), cptest::kVideoBytes);
    EXPECT_TRUE(cp.model->currentGame->IsVideoEnabled);
    EXPECT_EQ(cp.model->currentGame->VideoPath, file.string());
    EXPECT_FALSE(cp.model->currentGame->IconAsSprite);
    EXPECT_EQ(cp.server.Requests("/icons/r.jpg"), 0) << "never shown by icon";

    // Its next turn looks the video up again and finds it locally.
    cp.model->PrepareNextAdvertisement();
    // Unlike a ready icon, a video is not expected to be announced within the call, so the world
    // is stepped until the second announcement arrives.
    ASSERT_TRUE(
        cp.StepUntil([&] { return cp.recorder->Count(CPNotification::AdvertiseLoaded) == 2; }));
    EXPECT_EQ(cp.server.Requests("/clips/raptor.mp4"), 1);
    EXPECT_EQ(cp.Index()["cache"].size(), 1u);
}

// The two failures are met in turn: the first turn, begun by Start, takes A and its missing icon,
// and the turn asked for by hand takes V and its missing video. Neither may leave a file, an index
// entry or an announcement.
TEST(CPModelAssets, FailedAssetDownloadsAreLoggedAndLeaveTheGameWithoutAsset) {
    CrossPromotionWorld cp;
    nlohmann::json video = GameEntry("V", "com.maker.v");
    video["VideoIconUrl"] = cp.server.Url("/clips/missing.mp4");
    cp.ServeCatalogue({GameEntry("A", "com.maker.a", "missing.jpg"), video, OwnEntry({"A", "V"})});
    cp.server.Serve("/icons/broken.jpg", "not a picture");
    cp.Start();
    ASSERT_TRUE(cp.StepUntil([&] { return cp.world.log.Contains("Assets download error: "); }))
        << cp.LogText();
    EXPECT_TRUE(cp.world.log.Contains("CPApplication> Assets download error: HTTP 404"));
    cp.model->PrepareNextAdvertisement();
    // The capital D keeps the two messages apart: "Assets download error: " does not contain
    // "Download error: ", so this wait cannot be met by the icon's failure from before.
    ASSERT_TRUE(cp.StepUntil([&] { return cp.world.log.Contains("Download error: "); }));
    EXPECT_FALSE(cp.world.log.Contains("CPApplication> Download error: "))
        << "the video's failure goes to the plain debug log";
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseLoaded), 0);
    EXPECT_FALSE(std::filesystem::exists(cp.Data() / "movie" / "V.mp4"));
    EXPECT_TRUE(cp.Index()["cache"].empty());
}

// Each name would lead somewhere else when joined to the icons folder: "../escaped.jpg" one level
// up, an absolute path replaces the folder altogether, and ".." is a folder itself. "sub/dir.jpg"
// stays inside but is refused too, as it is more than a plain file name.
TEST(CPModelAssets, CatalogueFileNamesNeverLeaveTheCacheFolder) {
    for (std::string name : {"../escaped.jpg", "/tmp/absolute.jpg", "..", "sub/dir.jpg"}) {
        SCOPED_TRACE(name);
        CrossPromotionWorld cp;
        cp.ServeCatalogue({GameEntry("A", "com.maker.a", name), OwnEntry({"A"})});
        cp.server.Serve("/icons/" + name, cptest::JpegPicture(2, 2));
        cp.Start();
        ASSERT_TRUE(cp.StepUntil([&] {
            // The newline directly after the colon matches only a message that carries no further
            // detail.
            return cp.world.log.Contains("Download image exception: \n");
        })) << cp.LogText();
        EXPECT_FALSE(std::filesystem::exists(cp.Data() / "escaped.jpg"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.jpg"));
        EXPECT_TRUE(cp.Index()["cache"].empty());
    }
    CrossPromotionWorld cp;
    // A video's file name is built from the game's name, so here the name is the way out:
    // "../../movie" with ".mp4" added, seen from the movie folder, lies above the data directory.
    // The request count of zero below shows that it is refused before anything is fetched.
    nlohmann::json video = GameEntry("../../movie", "com.maker.v");
    video["VideoIconUrl"] = cp.server.Url("/v.mp4");
    cp.ServeCatalogue({video, OwnEntry({"../../movie"})});
    cp.server.Serve("/v.mp4", cptest::kVideoBytes);
    cp.Start();
    ASSERT_TRUE(
        cp.StepUntil([&] { return cp.world.log.Contains("Download image exception: \n"); }));
    EXPECT_EQ(cp.server.Requests("/v.mp4"), 0);
}

// Tests of the index that is read at start. A test must write its index and files before it calls
// cp.Start(), because the sweep runs inside that call. Each test gets a fixture of its own, and so
// a fresh world.
class CPModelIndex : public ::testing::Test {
  protected:
    // One index entry as JSON text, to be joined with commas inside {"cache": [...]}. Going
    // through the JSON library escapes the path properly.
    std::string Entry(const std::filesystem::path& file, io::DateTime expiry) {
        return nlohmann::json{{"path", file.string()}, {"expirationDateTime", expiry.ToIso8601()}}
            .dump();
    }
    CrossPromotionWorld cp;
};

// Four entries, one for each outcome: expired, still valid, valid but with its file gone, and
// expired but outside the data directory. Only the valid one whose file exists keeps its entry;
// the outside one loses its entry although its file stays.
TEST_F(CPModelIndex, TheStartSweepDropsExpiredAndMissingFilesAndRewritesTheIndex) {
    const auto now = io::DateTime::Now();
    const auto expired = cp.Data() / "icons" / "old.jpg";
    const auto fresh = cp.Data() / "movie" / "new.mp4";
    const auto missing = cp.Data() / "icons" / "gone.jpg";
    const auto outside = cp.world.data.Path().parent_path() / "not-ours.txt";
    WriteFileAtomically(expired, "x");
    WriteFileAtomically(fresh, "y");
    WriteFileAtomically(outside, "keep me");
    WriteFileAtomically(cp.Data() / "downloaded_assets.json",
                        "{\"cache\": [" + Entry(expired, now - std::chrono::hours(1)) + "," +
                            Entry(fresh, now + std::chrono::hours(1)) + "," +
                            Entry(missing, now + std::chrono::hours(1)) + "," +
                            Entry(outside, now - std::chrono::hours(1)) + "]}");
    cp.Start();
    // Checked without stepping the world: the sweep must be complete when Start returns.
    EXPECT_FALSE(std::filesystem::exists(expired));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "only files inside the data directory go";
    // Lies beside the world's data directory, so the test removes it itself, and does so before
    // the ASSERT below, which would leave the test early on failure.
    std::filesystem::remove(outside);
    const nlohmann::json index = cp.Index();
    ASSERT_EQ(index["cache"].size(), 1u) << index.dump();
    EXPECT_EQ(index["cache"][0]["path"], fresh.string());
}

// Index entries name paths; the sweep deletes only the cache's own regular files, never a
// link's target, a folder, or another file of the data directory.
TEST_F(CPModelIndex, TheSweepDeletesOnlyRegularFilesWhoseRealPathIsInTheCache) {
    // All four entries are expired, so it is not their date that saves any of the files.
    const auto past = io::DateTime::Now() - std::chrono::hours(1);
    const auto prefs = cp.Data() / "prefs.json";
    const auto secret = cp.world.data.Path().parent_path() / "secret-of-another.txt";
    const auto link = cp.Data() / "icons" / "link.jpg";
    // Spelled as if it were in the icons folder, yet it resolves to prefs.json. Comparing only the
    // beginning of the path would take it for a cache file.
    const auto escape = cp.Data() / "icons" / ".." / "prefs.json";
    // A folder that bears the name of a video, to show that the kind of file counts and not its
    // extension.
    const auto folder = cp.Data() / "movie" / "folder.mp4";
    WriteFileAtomically(prefs, "{\"Rate\": 1}");
    WriteFileAtomically(secret, "keep me");
    std::filesystem::create_directories(cp.Data() / "icons");
    std::filesystem::create_symlink(secret, link);
    std::filesystem::create_directories(folder);
    std::string entries;
    for (const auto& p : {prefs, link, escape, folder}) {
        // Puts a comma before every entry but the first, as JSON allows none after the last.
        entries += (entries.empty() ? "" : ",") + Entry(p, past);
    }
    WriteFileAtomically(cp.Data() / "downloaded_assets.json", "{\"cache\": [" + entries + "]}");
    cp.Start();
    EXPECT_TRUE(std::filesystem::exists(prefs));
    EXPECT_TRUE(std::filesystem::exists(secret)) << "a link's target is never deleted";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // An entry that is refused is dropped as well, so it does not come back at the next start.
    EXPECT_TRUE(cp.Index()["cache"].empty());
    std::filesystem::remove(secret);
}

// A cache folder that is itself a link out of the data directory is none of the cache's:
// the sweep deletes nothing through it and no download is written there.
TEST_F(CPModelIndex, ACacheFolderLinkedOutOfTheDataDirectoryIsRefused) {
    // Named after the world's own data folder with "-elsewhere" added, so that worlds with
    // different folders do not share it.
    const auto elsewhere = cp.world.data.Path().parent_path() /
                           (cp.world.data.Path().filename().string() + "-elsewhere");
    std::filesystem::create_directories(elsewhere);
    WriteFileAtomically(elsewhere / "old.jpg", "keep me");
    std::filesystem::create_directories(cp.Data());
    // Must happen before Start and before anything creates a real icons folder, since making a
    // link fails where the name is already taken.
    std::filesystem::create_directory_symlink(elsewhere, cp.Data() / "icons");
    WriteFileAtomically(
        cp.Data() / "downloaded_assets.json",
        "{\"cache\": [" +
            Entry(cp.Data() / "icons" / "old.jpg", io::DateTime::Now() - std::chrono::hours(1)) +
            "]}");
    cp.ServeCatalogue({GameEntry("A", "com.maker.a", "a.jpg"), OwnEntry({"A"})});
    cp.server.Serve("/icons/a.jpg", cptest::JpegPicture(2, 2));
    cp.Start();
    // EXPECT rather than ASSERT, so that the test goes on after a failure and reaches the
    // remove_all at its end.
    EXPECT_TRUE(cp.StepUntil([&] { return cp.world.log.Contains("leads outside the data"); }))
        << cp.LogText();
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "old.jpg")) << "nothing deleted through it";
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "a.jpg")) << "nothing written through it";
    EXPECT_EQ(cp.server.Requests("/icons/a.jpg"), 0);
    EXPECT_TRUE(cp.Index()["cache"].empty());
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseLoaded), 0);
    std::filesystem::remove_all(elsewhere);
}

// Compares parsed values, so the layout of the written file does not matter.
TEST_F(CPModelIndex, AMissingIndexIsWrittenEmptyAtStart) {
    cp.Start();
    EXPECT_EQ(cp.Index(), nlohmann::json::parse(R"({"cache": []})"));
}

// The index breaks off in the middle of an entry. Its text must survive unchanged under a new
// name, while the run starts an empty index in its place and can record a download there.
TEST_F(CPModelIndex, AnUnreadableIndexIsKeptAsideAndTheRunGoesOn) {
    const auto path = cp.Data() / "downloaded_assets.json";
    WriteFileAtomically(path, "{\"cache\": [{\"path\": ");
    cp.ServeCatalogue({GameEntry("A", "com.maker.a", "a.jpg"), OwnEntry({"A"})});
    cp.server.Serve("/icons/a.jpg", cptest::JpegPicture(2, 2));
    cp.Start();
    EXPECT_EQ(cp.world.log.Count("CPApplication> Asset index unreadable, starting empty"), 1);
    EXPECT_EQ(ReadWholeFile(path.string() + ".unreadable-1"), "{\"cache\": [{\"path\": ");
    ASSERT_TRUE(cp.StepUntil([&] { return cp.recorder->Count(CPNotification::AdvertiseLoaded); }));
    EXPECT_EQ(cp.Index()["cache"].size(), 1u);
}

// Inside the referrer, "=" and "&" are written as %3D and %26. Left plain, the "&" would end the
// referrer and turn utm_medium into a parameter of the link itself.
TEST(CPModelStoreLink, TheStoreLinkCarriesThisApplicationAsReferrer) {
    testutil::TestWorld world;
    Game game;
    game.PlayStoreBundle = "com.maker.raptor";
    EXPECT_EQ(game.GetDownloadUrl(), "market://details?id=com.maker.raptor&referrer=utm_source%3D" +
                                         cptest::kOwnBundle + "%26utm_medium%3Dcrosspromotion");
    // A bundle that is not a well-formed identifier gives an empty link instead of a broken one:
    // text that would add a parameter, no dot, an empty part between dots, a leading digit, or a
    // path.
    for (const char* bad : {"", "com.maker.raptor&x=1", "com", "com..x", "1com.x", "com.x/../y"}) {
        game.PlayStoreBundle = bad;
        EXPECT_EQ(game.GetDownloadUrl(), "") << bad;
    }
}

TEST(CPModelFiles, RecordsRoundTripWithTheirDateAndEnumForms) {
    testutil::TestWorld world;
    AssetsCache cache;
    // The moment is midnight UTC with an offset of 60 minutes, so it is written as 01:00 with
    // +01:00. The seven decimals hold the full precision of a tick, and reading the text back must
    // give an equal date.
    cache.cache.push_back(
        {"/data/icons/a.jpg", io::DateTime::FromUtcTicks(io::DateTime::UnixEpochTicks, 60)});
    const auto path = world.data.Path() / "index.json";
    Utils::SaveJsonFile(path, cache);
    auto text = ReadWholeFile(path);
    EXPECT_NE(text->find("\"1970-01-01T01:00:00.0000000+01:00\""), std::string::npos) << *text;
    auto loaded = Utils::LoadJsonFile<AssetsCache>(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->cache[0].expirationDateTime, cache.cache[0].expirationDateTime);
    // A missing file and the JSON literal null both give an empty result; neither throws.
    EXPECT_FALSE(Utils::LoadJsonFile<AssetsCache>(world.data.Path() / "none.json"));
    EXPECT_FALSE(Utils::DeserializeJson<GameCollectionFile>("null"));
    // An enum may come as its number, here 3 for LargeBanner, but a name it does not know is an
    // error and not a default.
    auto ad = Utils::DeserializeJson<Advertisement>(R"({"format": 3, "gameName": "A"})");
    EXPECT_EQ(ad->format, Format::LargeBanner);
    EXPECT_THROW(Utils::DeserializeJson<Advertisement>(R"({"format": "Huge"})"), io::JsonError);
    auto file = Utils::DeserializeJson<GameCollectionFile>(R"({"Games": []})");
    // Fields the catalogue leaves out keep their defaults.
    EXPECT_EQ(file->IconsPath, "icons/");
    EXPECT_EQ(file->HostingUrl, CatalogueEndpointBase());
}

}  // namespace
