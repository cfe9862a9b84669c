/*
 * Checks the values that MissionAnalyzeFps keeps: the present frame rate, the average, and the
 * lowest rate, which stays at 60 until the scene has run for about eight seconds. Each test opens
 * a scene with one object at a chosen frame rate, runs the world to some moment and reads the
 * component's fields. One test also stops the game time to see that no samples are taken, and
 * another reads the lines shown through DebugOverlay.
 */
#include <gtest/gtest.h>

#include "frame/MissionAnalyzeFps.h"
#include "menu/MenuTestSupport.h"
#include "platform/core/Time.h"
#include "platform/render/DebugOverlay.h"

using namespace platform;

namespace {

const char* kProbeScene = R"({"objects": [{"name": "Probe",
    "components": [{"type": "MissionAnalyzeFps", "allowFpsCounter": true}]}]})";

TEST(MissionAnalyzeFpsTest, TheLowestRateCountsOnlyOnceTheSceneHasSettled) {
    struct Case {
        double fps;  // the machine's frame rate
        double at;   // seconds since the scene loaded
        float expectFps, expectLowest;
    };
    // At 20 fps the lowest rate is still 60 at 7.9 s but 20 at 8.3 s, so counting begins between
    // these two moments.
    const Case cases[] = {{60, 1.2, 60, 60},
                          {20, 1.2, 20, 60},
                          {20, 7.9, 20, 60},
                          {20, 8.3, 20, 20},
                          {60, 9.0, 60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps at " + std::to_string(c.at) + " s");
        menutest::Visit visit(c.fps);
        visit.OpenFile("Probe", kProbeScene);
        visit.world.RunUntil(visit.world.Now() + c.at);
        auto& probe = visit.Get<MissionAnalyzeFps>("Probe");
        EXPECT_NEAR(probe.fps, c.expectFps, 1e-3);
        EXPECT_NEAR(probe.fpsAvg, c.fps, 1e-3) << "frames over real seconds since the start";
        EXPECT_NEAR(probe.fpsLowest, c.expectLowest, 1e-3);
    }
}

TEST(MissionAnalyzeFpsTest, APausedGameLeavesTheValuesAlone) {
    menutest::Visit visit(20.0);
    visit.OpenFile("Probe", kProbeScene);
    visit.world.RunUntil(9.0);
    auto& probe = visit.Get<MissionAnalyzeFps>("Probe");
    // The lowest rate has already left its starting value of 60, which proves that samples were
    // being taken before the pause.
    ASSERT_NEAR(probe.fpsLowest, 20, 1e-3);
    Time::SetScale(0.0f);
    // One frame runs at scale zero before the marks are set, so a sample taken in that very frame
    // would not fail the test.
    visit.world.Step();
    // Marks that any sample taken from here on would overwrite.
    probe.fps = probe.fpsAvg = probe.fpsLowest = -1.0f;
    visit.world.RunUntil(15.0);
    EXPECT_EQ(probe.fps, -1.0f);
    EXPECT_EQ(probe.fpsAvg, -1.0f);
    EXPECT_EQ(probe.fpsLowest, -1.0f);
    Time::SetScale(1.0f);
    visit.world.RunUntil(18.0);
    EXPECT_NEAR(probe.fps, 20, 1e-3);
    EXPECT_NEAR(probe.fpsAvg, 20, 1e-3);
}

TEST(MissionAnalyzeFpsTest, TheCounterShowsThreeWhiteLinesAtTheTopLeft) {
    menutest::Visit visit(50.0);
    visit.OpenFile("Probe", kProbeScene);
    visit.world.RunUntil(2.0);
    auto lines = visit.Values("overlay.text", "lines");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), (nlohmann::json{"fps:0", "avg fps:0", "low fps:60"}));
    // The lowest rate still reads 60 although the game runs at 50, because two seconds are too few
    // for it to count.
    EXPECT_EQ(lines.back(), (nlohmann::json{"fps:50", "avg fps:50", "low fps:60"}));
    const auto& shown = DebugOverlay::Shown();
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].style.fontSize, 28);
        EXPECT_EQ(shown[i].style.color, (Color{1, 1, 1, 1}));
        EXPECT_EQ(shown[i].rect.x, 0.0f);
        if (i > 0) {
            EXPECT_GT(shown[i].rect.y, shown[i - 1].rect.y) << "one below the other";
        }
    }
    visit.Get<MissionAnalyzeFps>("Probe").allowFpsCounter = false;
    visit.world.Step();
    // The overlay shows what the latest frame drew, so a single frame with the counter off must
    // leave it empty.
    EXPECT_TRUE(DebugOverlay::Shown().empty());
}

}  // namespace
