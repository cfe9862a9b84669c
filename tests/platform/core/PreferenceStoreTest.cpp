/*
 * Checks that preferences survive from one store to the next through a JSON file, and that a bad
 * file or a killed process does not cost the player data. A store reads its file in Load, keeps
 * changes in memory and writes them in Save, so most tests make a second store or read the file
 * directly to see what really arrived. Content that Load cannot use is moved aside under a new
 * name before defaults take over. The last test looks at the trace events instead.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "common/TestWorld.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/PreferenceStore.h"

using namespace platform;

namespace {

TEST(PreferenceStoreTest, ValuesPersistAcrossStoresOnlyAfterSave) {
    testutil::TempDir dir;
    {
        PreferenceStore s(dir / "prefs.json");
        s.Load();
        EXPECT_FALSE(s.HasKey("Rate"));
        EXPECT_EQ(s.GetInt("DayCount", 3), 3);
        s.SetInt("Rate", 1);
        s.SetString("LastSuccessedFetchDate", "5248556373158195840");
        // A second store on the same path sees only what is in the file, while `s` still holds its
        // two values in memory.
        PreferenceStore unsaved(dir / "prefs.json");
        unsaved.Load();
        EXPECT_FALSE(unsaved.HasKey("Rate")) << "nothing reaches the file before Save";
        ASSERT_TRUE(s.Save());
    }
    PreferenceStore again(dir / "prefs.json");
    again.Load();
    EXPECT_EQ(again.GetInt("Rate"), 1);
    EXPECT_EQ(again.GetString("LastSuccessedFetchDate"), "5248556373158195840");
    // Asking for a text as an int gives the caller's default and does not convert the digits.
    EXPECT_EQ(again.GetInt("LastSuccessedFetchDate", -1), -1)
        << "a text key reads as the int default";
}

TEST(PreferenceStoreTest, UnreadableFileIsKeptAsideAndTheGameStartsFromDefaults) {
    // Broken JSON, a root that is not an object, a number that is not whole, and an empty file:
    // each makes the whole file unreadable, not just one key.
    for (const char* content : {"{not json", "[1, 2]", "{\"Rate\": 1.5}", ""}) {
        testutil::TempDir dir;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before Load reads it.
        std::ofstream(dir / "prefs.json") << content;
        LogCapture log;
        PreferenceStore s(dir / "prefs.json");
        s.Load();
        EXPECT_FALSE(s.HasKey("Rate"));
        EXPECT_TRUE(log.Contains("cannot be read")) << content;
        auto kept = dir / "prefs.json.unreadable-1";
        ASSERT_TRUE(std::filesystem::exists(kept)) << content;
        EXPECT_EQ(*ReadWholeFile(kept), content) << "the old content is kept as it was";
        s.SetInt("Rate", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(*ReadWholeFile(kept), content) << "a later save never overwrites it";
    }
}

TEST(PreferenceStoreTest, AFileThatCannotBeReadIsKeptAsideNotOverwritten) {
    // A folder where the file should be cannot be read (as a file without permission or
    // with an I/O error cannot); the test runs as any user.
    testutil::TempDir dir;
    std::filesystem::create_directory(dir / "prefs.json");
    std::ofstream(dir / "prefs.json" / "inside") << "kept";
    LogCapture log;
    PreferenceStore s(dir / "prefs.json");
    s.Load();
    EXPECT_TRUE(log.Contains("cannot be read")) << "reported, not silently a first start";
    s.SetInt("VisitCounter", 1);
    // A file can take this name only because Load has moved the folder away, together with what is
    // inside it.
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(*ReadWholeFile(dir / "prefs.json.unreadable-1" / "inside"), "kept");
}

TEST(PreferenceStoreTest, TextsThatAreNotUtf8AreSavedReplacedNotFatal) {
    testutil::TempDir dir;
    PreferenceStore s(dir / "prefs.json");
    s.Load();
    // \xC3 is followed by a space, so it is replaced alone and the space stays; \xFF and \xFE are
    // replaced one by one.
    s.SetString("Name", "caf\xC3 \xFF\xFE");
    s.SetInt("Rate", 1);
    ASSERT_TRUE(s.Save());
    PreferenceStore again(dir / "prefs.json");
    again.Load();
    EXPECT_EQ(again.GetString("Name"), "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(again.GetInt("Rate"), 1) << "the other values are kept";
}

// A child process saves in a tight loop and is killed at a random moment;
// the file must then hold the old or the new values, never a torn one.
TEST(PreferenceStoreTest, KillDuringSaveLeavesOldOrNewNeverTorn) {
    testutil::TempDir dir;
    auto file = dir / "prefs.json";
    {
        // Generation 0 gives the first child, and a parent that kills it before any save, a
        // complete file to read.
        PreferenceStore s(file);
        s.SetInt("Generation", 0);
        s.SetString("Payload", std::string(20000, 'x'));
        ASSERT_TRUE(s.Save());
    }
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore s(file);
            s.Load();
            // The loop has no end, so the child never returns into the test framework; only the
            // kill below stops it.
            for (int g = 1;; ++g) {
                s.SetInt("Generation", g);
                // The length follows from g, which ties the two keys together: g = 9 gives 20000 +
                // 2 * 1000 = 22000 characters.
                s.SetString("Payload", std::string(20000 + (g % 7) * 1000, 'a' + g % 26));
                s.Save();
            }
        }
        // Waits of 2 to 8 ms, in five steps, let the kill land at different points of a save.
        usleep(2000 + 1500 * (round % 5));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure it is gone before the file is read and before the next
        // round starts another writer.
        waitpid(child, &status, 0);
        auto text = ReadWholeFile(file);
        ASSERT_TRUE(text.has_value());
        nlohmann::json j;
        ASSERT_NO_THROW(j = nlohmann::json::parse(*text)) << "round " << round;
        ASSERT_TRUE(j.contains("Generation"));
        int g = j["Generation"].get<int>();
        std::string payload = j["Payload"].get<std::string>();
        // A file that parses could still mix two saves. With Generation 9 beside the payload of
        // Generation 10, the size would be 23000 instead of 22000.
        EXPECT_EQ(payload.size(), static_cast<size_t>(20000 + (g % 7) * 1000 * (g > 0)));
    }
}

TEST(PreferenceStoreTest, SetsAndSavesShowOnTheTrace) {
    testutil::TestWorld world;
    PreferenceStore::Current().SetInt("VisitCounter", 2);
    PreferenceStore::Current().Save();
    auto sets = world.trace.Named("pref.set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].fields["key"], "VisitCounter");
    EXPECT_EQ(sets[0].fields["value"], 2);
    EXPECT_EQ(world.trace.Named("pref.save").size(), 1u);
}

}  // namespace
