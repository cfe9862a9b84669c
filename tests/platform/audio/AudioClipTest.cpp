#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/render/AssetsRoot.h"

using namespace platform;

namespace {

// A clip longer than the documented hour would take gigabytes (or abort the game) to make:
// it keeps its place in the list, so scenes naming it load, and sounds the neutral tone,
// with one error naming it; the rest of the list is untouched.
TEST(AudioClipTest, ALengthOverTheLimitIsOneErrorAndTheNeutralTone) {
    testutil::TempDir dir;
    testutil::AssetsRoot root(dir.Path());
    root.Write("audio_clips.json", R"({"clips": [
        {"name": "Fine", "length": 2},
        {"name": "AnHour", "length": 3600},
        {"name": "TenHours", "length": 36000},
        {"name": "Huge", "length": 1e7},
        {"name": "Huger", "length": 1e9},
        {"name": "Largest", "length": 1e308}]})");
    LogCapture log;
    ASSERT_NE(AudioClip::Find("Fine"), nullptr);
    EXPECT_EQ(AudioClip::Find("Fine")->Length(), 2.0);
    ASSERT_NE(AudioClip::Find("AnHour"), nullptr);
    EXPECT_EQ(AudioClip::Find("AnHour")->Length(), 3600.0) << "the limit itself is allowed";
    EXPECT_EQ(AudioClip::All().size(), 6u);
    for (const char* name : {"TenHours", "Huge", "Huger", "Largest"}) {
        SCOPED_TRACE(name);
        const AudioClip* clip = AudioClip::Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Length(), AudioClip::kStandInLength);
        const auto sound = clip->Sound();
        EXPECT_TRUE(sound->standIn);
        EXPECT_EQ(sound->samples.size(), 12000u);
        EXPECT_TRUE(clip->MakeSome(0.001));
        EXPECT_EQ(log.Count(std::string("(\"") + name + "\"): a length of"), 1);
    }
    EXPECT_TRUE(
        log.Contains("clips[3] (\"Huge\"): a length of 1e+07 s is over the limit of "
                     "3600 s; a neutral tone plays in its place"));
    EXPECT_EQ(log.Count("over the limit"), 4);
}

}  // namespace
