/*
 * Checks that one game at a time owns a data directory, and that a starting game clears away what
 * interrupted writes left there. The lock lives as long as the object Acquire returns; the tests
 * try it both from this process and from a real child process, then look at the files on disk.
 */
#include "platform/io/DataDirectoryLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/Subprocess.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"

namespace platform::io {
namespace {

TEST(DataDirectoryLockTest, ASecondGameOnTheSameDirectoryIsRefusedWithWhoHoldsIt) {
    testutil::TempDir dir;
    std::string error;
    auto first = DataDirectoryLock::Acquire(dir.Path(), error);
    ASSERT_TRUE(first) << error;
    // The refusal holds even within one process, so the process id in the message is this test's
    // own.
    EXPECT_FALSE(DataDirectoryLock::Acquire(dir.Path(), error));
    EXPECT_NE(error.find("is in use by another running game (process " +
                         std::to_string(::getpid()) + ")"),
              std::string::npos)
        << error;

    // A real second game: refused at once, before it touches the preferences.
    ASSERT_TRUE(WriteFileAtomically(dir / "prefs.json", "{\"Rate\": 1}\n"));
    // The preference given here differs from the stored one, so a write before the lock check
    // would show up in the file.
    auto second = testutil::RunDinopark(
        {"run", "--seconds", "1", "--data-dir", dir.Path().string(), "--pref", "Rate=0"});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("is in use by another running game"), std::string::npos)
        << second.err;
    EXPECT_EQ(*ReadWholeFile(dir / "prefs.json"), "{\"Rate\": 1}\n");

    first.reset();
    EXPECT_TRUE(DataDirectoryLock::Acquire(dir.Path(), error)) << "released with its holder";
}

// Writes cut short by a kill leave their temporary files; the next game removes them, and a
// temporary name never makes a valid long name too long to write.
TEST(DataDirectoryLockTest, AGameStartRemovesWhatInterruptedWritesLeft) {
    testutil::TempDir dir;
    const std::filesystem::path left[] = {
        dir / (std::string(kTemporaryPrefix) + "4242-0"),
        dir / "icons" / (std::string(kTemporaryPrefix) + "4242-7"),
        dir / "prefs.json.tmp-4242-3",
    };
    for (const auto& file : left) {
        ASSERT_TRUE(WriteFileAtomically(file, "half"));
    }
    // This name also contains ".tmp-" but no numbers follow it, so the cleanup must leave it
    // alone; a looser match would delete a user's file.
    ASSERT_TRUE(WriteFileAtomically(dir / "icons" / "keep.tmp-notours", "kept"));
    auto r = testutil::RunDinopark({"run", "--seconds", "0.1", "--data-dir", dir.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& file : left) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "icons" / "keep.tmp-notours"));

    // Many file systems allow 255 bytes in a name. These 250 plus an ending such as ".tmp-4242-3"
    // would make 261, so the temporary name can't be built by adding to the real one.
    const std::string longName(250, 'a');
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(dir / "icons" / longName, "jpeg", &error)) << error;
    EXPECT_EQ(*ReadWholeFile(dir / "icons" / longName), "jpeg");
}

}  // namespace
}  // namespace platform::io
