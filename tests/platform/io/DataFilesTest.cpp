/*
 * Checks that a file name from outside can only ever mean one file directly inside a given folder.
 * JoinFileName is tested on its own with refused and accepted names, then reading and writing are
 * run on a real folder to show that they apply the same rule.
 */
#include "platform/io/DataFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TempDir.h"

namespace {

using platform::io::JoinFileName;
using platform::io::ReadFileIn;
using platform::io::WriteFileIn;

TEST(DataFiles, JoinRefusesEveryNameThatIsNotOneFileInTheFolder) {
    const std::string hostile[] = {
        "",
        ".",
        "..",
        "../escape.png",
        "icons/../../escape",
        "a/b.png",
        "/etc/passwd",
        "/",
        "..\\escape.png",
        "a\\b",
        "C:\\Windows\\win.ini",
        "icon.png/",
        std::string("icon.png\0.sh", 12),
        std::string(256, 'x'),
    };
    // The error string is new for each name, so a message left from an earlier refusal can't
    // satisfy the second check. The NUL case gives its length of 12, since the literal would
    // otherwise end at "icon.png", a valid name.
    for (const std::string& name : hostile) {
        std::string error;
        EXPECT_FALSE(JoinFileName("/data/icons", name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string error;
    JoinFileName("/data", "../x", &error);
    EXPECT_EQ(error, R"(file name "../x" holds a "/")");
    JoinFileName("/data", std::string("a\0b", 3), &error);
    EXPECT_EQ(error, R"(file name "a\u0000b" holds a NUL character)");
}

TEST(DataFiles, JoinKeepsOrdinaryNamesDirectlyInsideTheFolder) {
    for (const char* name : {"icon.png", "...mp4", "Dino Park VR.mp4", ".hidden", "ikona-ż.jpg",
                             "a..b", "C:drive.png"}) {
        const auto path = JoinFileName("/data/icons", name);
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(path->parent_path(), "/data/icons") << name;
        EXPECT_EQ(path->filename(), name);
    }
    // Together with the refused 256 characters above, this fixes the limit at exactly 255.
    EXPECT_TRUE(JoinFileName("/data", std::string(255, 'x')));
}

TEST(DataFiles, ReadAndWriteStayInsideTheFolder) {
    testutil::TempDir dir;
    const auto folder = dir / "movie";
    std::string error;
    // The folder does not exist yet, so the write has to create it.
    ASSERT_TRUE(WriteFileIn(folder, "Raptor.mp4", "bytes", &error)) << error;
    EXPECT_EQ(ReadFileIn(folder, "Raptor.mp4"), "bytes");

    EXPECT_FALSE(ReadFileIn(folder, "absent.mp4", &error));
    // An absent file gives no value and no error, which lets a caller tell it from a refused name
    // or a failed read.
    EXPECT_EQ(error, "");

    EXPECT_FALSE(WriteFileIn(folder, "../outside.mp4", "bytes", &error));
    // This path leads back to a file that exists, so only the name check can refuse it.
    EXPECT_FALSE(ReadFileIn(folder, "../movie/Raptor.mp4", &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "outside.mp4"));
    // One entry, the "movie" folder, means that nothing was written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
