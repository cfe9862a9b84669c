/*
 * Checks that sleep and frame rate requests are stored and traced, and that they do not carry over
 * from one engine to the next.
 */
#include <gtest/gtest.h>

#include "common/TestWorld.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

TEST(ScreenTest, SettingsStartAfreshAndEachRequestShowsOnTheTrace) {
    {
        testutil::TestWorld world;
        EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
        EXPECT_EQ(Screen::TargetFrameRate(), -1);
        Screen::SetSleepTimeout(Screen::NeverSleep);
        Screen::SetSleepTimeout(30);
        Screen::SetTargetFrameRate(60);
        EXPECT_EQ(Screen::SleepTimeout(), 30);
        EXPECT_EQ(Screen::TargetFrameRate(), 60);
        auto sleeps = world.trace.Named("screen.sleep");
        // Both requests are traced although only the last one holds; the special value appears as
        // a word, the other as its number.
        ASSERT_EQ(sleeps.size(), 2u);
        EXPECT_EQ(sleeps[0].fields["timeout"], "never");
        EXPECT_EQ(sleeps[1].fields["timeout"], 30);
        EXPECT_EQ(world.trace.Named("screen.fps").at(0).fields["value"], 60);
    }
    // The block above has already destroyed the first world.
    testutil::TestWorld next;
    EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting) << "a new engine starts afresh";
}

}  // namespace
