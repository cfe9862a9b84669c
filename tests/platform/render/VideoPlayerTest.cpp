/*
 * Builds tiny MP4 files in memory and plays them through the in-scene video player and the
 * full-screen movie player. Be32 and Box produce the bytes, Mp4 nests them into a header with a
 * chosen size and length, and the tests write the result below the test world's data folder. Time
 * advances only through world.Step, at 60 frames per second, so lengths are checked to the exact
 * frame. The fixture's event handlers collect widths, errors and loop counts, which the tests
 * compare with the trace and the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AssetsRoot.h"
#include "common/TestWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Movie.h"
#include "platform/render/VideoPlayer.h"

using namespace platform;

namespace {

// Writes the highest byte first, as MP4 expects: 640 is 0x280 and becomes 00 00 02 80.
std::string Be32(uint32_t v) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        s += static_cast<char>((v >> shift) & 0xFF);
    }
    return s;
}

// The size field counts its own four bytes and the four of the type, hence the 8: a 16-byte
// payload gives a box of 24. The type has to be exactly four characters, or the declared size no
// longer matches.
std::string Box(const char* type, const std::string& payload) {
    return Be32(static_cast<uint32_t>(8 + payload.size())) + type + payload;
}

// The header boxes of an MP4 file: a movie header with its length and one
// video track header with its size (version 0 boxes, as encoders write them).
std::string Mp4(int width, int height, uint32_t timescale, uint32_t duration) {
    // The zero runs are made by count because a literal would end at its first NUL. The fields
    // ahead of the timescale take 12 bytes; shifting them would make a reader take the wrong
    // numbers for the length.
    const std::string mvhd = std::string(4, '\0') + Be32(0) + Be32(0) + Be32(timescale) +
                             Be32(duration) + std::string(80, '\0');
    // Width and height are 16.16 fixed point, so the pixels sit in the upper half: 640 is stored
    // as 0x02800000.
    const std::string tkhd = std::string(4, '\0') + std::string(20, '\0') + std::string(52, '\0') +
                             Be32(static_cast<uint32_t>(width) << 16) +
                             Be32(static_cast<uint32_t>(height) << 16);
    return Box("ftyp", "isom" + Be32(0x200) + "isommp41") +
           Box("moov", Box("mvhd", mvhd) + Box("trak", Box("tkhd", tkhd))) +
           Box("mdat", std::string(32, 'x'));
}

class VideoPlayerTest : public ::testing::Test {
  protected:
    std::string WriteVideo(const std::string& name, const std::string& bytes) {
        const auto file = world.data.Path() / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a player can open it.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    // The handlers are attached before the player is returned, so nothing raised by Prepare or
    // Play is missed. They write into the fixture's members, which several players in one test
    // share.
    VideoPlayer* MakePlayer(const std::string& url) {
        auto* p = SceneObject::Create("Widget")->AddComponent<VideoPlayer>();
        p->url = url;
        p->prepareCompleted.Subscribe([this](VideoPlayer& v) { prepared.push_back(v.Width()); });
        p->loopPointReached.Subscribe([this](VideoPlayer&) { ++loops; });
        p->errorReceived.Subscribe(
            [this](VideoPlayer&, const std::string& e) { errors.push_back(e); });
        return p;
    }
    testutil::TestWorld world;
    std::vector<int> prepared;
    std::vector<std::string> errors;
    int loops = 0;
};

TEST_F(VideoPlayerTest, PreparingReadsTheSizeOnTheNextFrameAndPlaybackEndsAfterItsLength) {
    // 640 x 360, 0.5 s (300 of 600 ticks per second).
    VideoPlayer* player = MakePlayer("file://" + WriteVideo("ad.mp4", Mp4(640, 360, 600, 300)));
    player->Prepare();
    EXPECT_FALSE(player->IsPrepared());
    world.Step();
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_EQ(player->Width(), 640);
    EXPECT_EQ(player->Height(), 360);
    EXPECT_DOUBLE_EQ(player->Length(), 0.5);
    EXPECT_EQ(prepared, std::vector<int>{640});

    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    // 0.5 s is 30 frames: after 29 the video still plays, and the next step ends it. The end also
    // raises loopPointReached for a video that does not loop.
    world.Step(29);
    EXPECT_TRUE(player->IsPlaying());
    world.Step();
    EXPECT_FALSE(player->IsPlaying()) << "0.5 s at 60 frames per second";
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(world.trace.Named("video.play").at(0).fields["path"], "/Widget");
    EXPECT_EQ(world.trace.Named("video.end").size(), 1u);

    player->isLooping = true;
    player->Play();
    // 100 frames hold three full rounds of 30, ending at 30, 60 and 90, so the count goes from 1
    // to 4.
    world.Step(100);
    EXPECT_TRUE(player->IsPlaying()) << "a looping video plays on";
    EXPECT_EQ(loops, 4);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Time(), 0.0);
    EXPECT_EQ(prepared.size(), 1u) << "the same source is prepared once";
}

TEST_F(VideoPlayerTest, SourcesThatCannotPlayRaiseTheErrorAndSayWhy) {
    std::string bytes = Mp4(640, 360, 600, 300);
    // The "ftyp" box takes 8 + 16 = 24 bytes, so offset 24 is the top byte of the "moov" size.
    // 0x7F there declares about 2 GB.
    bytes[8 + 16] = 0x7F;  // the "moov" box now claims more than the file holds
    const std::string damaged = WriteVideo("damaged.mp4", bytes);
    struct Case {
        std::string url;
        const char* expected;
    };
    const Case cases[] = {
        {damaged, "damaged.mp4 is damaged: a \"moov\" box does not fit in its place"},
        {WriteVideo("text.mp4", "hello"), "text.mp4 is not an MP4 video"},
        {(world.data.Path() / "absent.mp4").string(), "cannot read"},
        {"https://example.com/ad.mp4", "only local files and file:// URLs can be played"},
        // Only the game's assets and data folders, whether the file is there or not.
        {"/etc/passwd", "the source \"/etc/passwd\" lies outside the game's assets and data"},
        {"/etc/no-such-file", "lies outside the game's assets and data"},
        {"file:///etc/passwd", "lies outside the game's assets and data"},
        {"../CMakeLists.txt", "lies outside the game's assets and data"},
        {"videos/../../README.md", "lies outside the game's assets and data"},
        {"file://" + (world.data.Path() / ".." / "x.mp4").string(), "lies outside"},
        {"file://" + (world.data.Path() / "link.mp4").string(), "lies outside"},
    };
    // The link's own path is inside the data folder while its target is not, so this case is
    // refused only if links are resolved before the folder check. It has to exist before the loop
    // runs.
    std::filesystem::create_symlink("/etc/passwd", world.data.Path() / "link.mp4");
    for (const Case& c : cases) {
        // Both records are emptied per case, so the single expected error and the log text belong
        // to this source and not to the one before.
        errors.clear();
        world.log.Clear();
        VideoPlayer* player = MakePlayer(c.url);
        // Play is called without Prepare, so the failure has to surface through the preparation
        // that Play itself starts, within one frame.
        player->Play();
        world.Step();
        EXPECT_FALSE(player->IsPlaying()) << c.url;
        EXPECT_FALSE(player->IsPrepared()) << c.url;
        ASSERT_EQ(errors.size(), 1u) << c.url;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_TRUE(world.log.Contains(c.expected)) << c.url;
    }
}

TEST(MovieTest, FullScreenMoviePlaysForItsLengthAndShowsOnTheTrace) {
    testutil::TestWorld world;
    testutil::AssetsRoot root(world.data.Path() / "root");
    root.Write("komix640.mp4", Mp4(640, 480, 1000, 2000));
    Movie::PlayFullScreen("komix640.mp4", Color{0.0f, 0.0f, 0.0f, 1.0f}, MovieControls::Hidden,
                          MovieScaling::None);
    EXPECT_TRUE(Movie::IsPlaying());
    EXPECT_EQ(Movie::Current().controls, MovieControls::Hidden);
    auto play = world.trace.Named("movie.play");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0].fields["file"], "komix640.mp4");
    EXPECT_EQ(play[0].fields["controls"], "Hidden");
    EXPECT_EQ(play[0].fields["scaling"], "None");
    // 2000 ticks at 1000 per second are 2 s, or 120 frames: 119 leave the movie playing and one
    // more ends it.
    world.Step(119);
    EXPECT_TRUE(Movie::IsPlaying());
    world.Step();
    EXPECT_FALSE(Movie::IsPlaying()) << "2 s long";
    EXPECT_EQ(world.trace.Named("movie.end").size(), 1u);

    // A file that is missing leaves no movie playing; the failure shows as a log line that names
    // the call and its argument.
    Movie::PlayFullScreen("missing.mp4");
    EXPECT_FALSE(Movie::IsPlaying());
    EXPECT_TRUE(world.log.Contains("Movie::PlayFullScreen(\"missing.mp4\")"));
}

}  // namespace
