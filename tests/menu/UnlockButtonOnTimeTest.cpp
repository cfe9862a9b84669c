/*
 * Shows a hidden panel and follows the countdown of its button on the simulated clock. PanelScene
 * writes the scene as JSON with the unlock time filled in. The tests open it, activate the panel,
 * which starts the countdown, and then read the texts, the bar fills and the moment of release
 * from the trace. The ordinary button and the VR button sit on the same object, and both have to
 * be freed.
 */
#include <gtest/gtest.h>

#include "menu/MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

namespace {

// A panel, hidden at first, with a button that counts down when shown.
std::string PanelScene(float unlockTime) {
    return R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
        "children": [{"name": "Panel", "active": false, "children": [{"name": "Play",
            "components": [{"type": "Image"}, {"type": "Button"}, {"type": "VR3DMenuButton"},
                           {"type": "UnlockButtonOnTime", "UnlockTime": )" +
           std::to_string(unlockTime) + R"(,
                            "counter": "/Canvas/Panel/Play/Counter",
                            "loadingBar": "/Canvas/Panel/Play/Bar"}],
            "children": [{"name": "Counter", "components": [{"type": "Text"}]},
                         {"name": "Bar", "components": [{"type": "Image"}]}]}]}]}]})";
}

TEST(UnlockButtonOnTimeTest, CountsDownTheWholeSecondsThenFreesTheButton) {
    struct Case {
        float unlockTime;
        std::vector<nlohmann::json> counts;
        std::vector<double> fills;  // after the first, which is the scene's own 1
        double usableAfter;         // seconds after the panel was shown
    };
    // Each second takes 1 off the number, and the bar shows what is left over the full time. With
    // 2.5 the texts are 2.5, 1.5 and 0.5 and the fills 1.5/2.5 = 0.6 and 0.5/2.5 = 0.2. The third
    // second goes below zero, so the release comes at 3.0 and not at 2.5.
    const Case cases[] = {
        {5.0f, {"5", "4", "3", "2", "1"}, {0.8, 0.6, 0.4, 0.2}, 5.0},
        {2.5f, {"2.5", "1.5", "0.5"}, {0.6, 0.2}, 3.0},
        {0.0f, {}, {}, 0.0},
        {-1.0f, {}, {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlockTime);
        menutest::Visit visit;
        visit.OpenFile("Countdown", PanelScene(c.unlockTime));
        visit.world.Step();
        const double shownAt = visit.world.Now();
        visit.Object("/Canvas/Panel").SetActive(true);
        EXPECT_FALSE(c.unlockTime > 0 && visit.Get<Button>("/Canvas/Panel/Play").Interactable());
        EXPECT_EQ(visit.Get<VR3DMenuButton>("/Canvas/Panel/Play").interactable, c.unlockTime <= 0);
        // Runs past the longest countdown, 5 s, so that a text or a release too many would show in
        // the exact counts below.
        visit.world.RunUntil(shownAt + 6.5);

        EXPECT_EQ(visit.Values("ui.text", "text", "path", "/Canvas/Panel/Play/Counter"), c.counts);
        auto fills = visit.Values("ui.fill", "value", "path", "/Canvas/Panel/Play/Bar");
        ASSERT_EQ(fills.size(), c.fills.size());
        for (size_t i = 0; i < fills.size(); ++i) {
            EXPECT_NEAR(fills[i].get<double>(), c.fills[i], 1e-6);
        }
        // A time of zero or less still gives one release event, at the moment the panel is shown.
        auto freed = visit.Events("ui.interactable", "value", true);
        ASSERT_EQ(freed.size(), 1u);
        EXPECT_NEAR(freed[0].time - shownAt, c.usableAfter, 1e-6);
        EXPECT_TRUE(visit.Get<VR3DMenuButton>("/Canvas/Panel/Play").interactable);
        EXPECT_FALSE(visit.Object("/Canvas/Panel/Play/Counter").ActiveSelf());
        EXPECT_FALSE(visit.Object("/Canvas/Panel/Play/Bar").ActiveSelf());
    }
}

TEST(UnlockButtonOnTimeTest, ShowingThePanelAgainCountsFromTheFullTime) {
    menutest::Visit visit;
    visit.OpenFile("Countdown", PanelScene(5.0f));
    visit.Object("/Canvas/Panel").SetActive(true);
    visit.world.RunUntil(visit.world.Now() + 2.5);
    // By now 5, 4 and 3 have been shown. The list at the end goes from that 3 straight to a new 5,
    // so the old count is dropped.
    visit.Object("/Canvas/Panel").SetActive(false);
    visit.world.Step();
    const double again = visit.world.Now();
    visit.Object("/Canvas/Panel").SetActive(true);
    visit.world.RunUntil(again + 4.9);
    EXPECT_FALSE(visit.Get<Button>("/Canvas/Panel/Play").Interactable());
    visit.world.RunUntil(again + 5.0);
    EXPECT_TRUE(visit.Get<Button>("/Canvas/Panel/Play").Interactable());
    EXPECT_EQ(visit.Values("ui.text", "text", "path", "/Canvas/Panel/Play/Counter"),
              (std::vector<nlohmann::json>{"5", "4", "3", "5", "4", "3", "2", "1"}));
}

}  // namespace
