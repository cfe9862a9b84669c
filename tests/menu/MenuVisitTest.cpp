// The menu as a player meets it, from the splash screen, in both display
// modes: taps in 3D mode, gaze dwells in VR mode.
#include <gtest/gtest.h>

#include "frame/SceneLoader.h"
#include "menu/MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Text.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

namespace {

struct ModeCase {
    const char* name;
    int prefVRMode;
    const char* action;  // "tap" or "gaze"
    double step;         // seconds between the player's choices
};
// A dwell takes 99 frames, 1.65 s at 60 frames per second.
const ModeCase kModes[] = {{"3D mode by taps", 0, "tap", 0.3}, {"VR mode by gaze", 1, "gaze", 2.0}};

// When the k-th choice (from 0) has taken effect, before the next one.
double After(const ModeCase& mode, int k) {
    return 4.0 + k * mode.step + (mode.action == std::string("gaze") ? 1.7 : 0.1);
}

std::string Choices(const ModeCase& mode, std::initializer_list<const char*> targets) {
    std::string json = "[";
    double at = 4.0;
    for (const char* target : targets) {
        json += std::string(json.size() > 1 ? "," : "") + "{\"at\": " + std::to_string(at) +
                ", \"" + mode.action + "\": \"" + target + "\"}";
        at += mode.step;
    }
    return json + "]";
}

TEST(MenuVisitTest, ChoosingARideThenTheModeLoadsTheRideInThatMode) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.name);
        menutest::Visit visit;
        visit.OpenFromSplash({{"PrefVRMode", mode.prefVRMode}});
        const char* modeButton = mode.prefVRMode == 1 ? "VRButton" : "3DButton";
        visit.Play(Choices(mode, {"ScrollRight", "CoastersButton", "RideButton3", modeButton}));
        visit.world.RunUntil(After(mode, 1));
        EXPECT_FLOAT_EQ(visit.Get<ScrollBar>("MainScrollBar").Value(), 1.0f);
        EXPECT_TRUE(visit.Get<Button>("BackButton").Interactable()) << "the ride list can go back";
        visit.world.RunUntil(After(mode, 2));
        EXPECT_EQ(SceneLoader::futureSceneName, "RollerCoaster") << "remembered, not loaded";
        EXPECT_EQ(SceneManager::ActiveName(), "Menu");
        visit.world.RunUntil(After(mode, 3) + 0.5);

        EXPECT_EQ(SceneManager::ActiveName(), "RollerCoaster");
        // The menu's own triggers; the ride's dinosaurs are set idle after them.
        const auto triggers = visit.Values("animator.trigger", "trigger");
        ASSERT_GE(triggers.size(), 3u);
        EXPECT_EQ(std::vector<nlohmann::json>(triggers.begin(), triggers.begin() + 3),
                  (std::vector<nlohmann::json>{"MainOut", "WybierajIn", "End"}));
        EXPECT_EQ(menutest::Visit::Preferences().GetInt("PrefVRMode", -1), mode.prefVRMode);
        EXPECT_EQ(menutest::Visit::Preferences().GetInt("VRMode", -1), mode.prefVRMode);
        // The loader leaves the ride without a device; the ride's display-mode
        // script loads the viewer again in VR mode.
        const auto devices = visit.Values("vr.device", "name");
        ASSERT_FALSE(devices.empty());
        if (mode.prefVRMode == 1) {
            ASSERT_GE(devices.size(), 2u);
            EXPECT_EQ(devices[devices.size() - 2], "");
            EXPECT_EQ(devices.back(), "cardboard");
        } else {
            EXPECT_EQ(devices.back(), "");
        }
    }
}

TEST(MenuVisitTest, TheLanguageChoiceRewritesTheCaptionsAtOnce) {
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.name);
        menutest::Visit visit;
        visit.OpenFromSplash({{"PrefVRMode", mode.prefVRMode}});
        visit.Play(Choices(mode, {"SettingsButton", "Language3", "Language6"}));
        visit.world.RunUntil(After(mode, 1));
        EXPECT_EQ(menutest::Visit::Preferences().GetInt("Language", -1), 3);
        EXPECT_EQ(visit.Get<Text>("/Canvas/Main/CoastersButton/Text").GetText(), "Achterbahnen");
        EXPECT_EQ(visit.Get<Text>("/Canvas/BackButton/Text").GetText(), "Zurück");
        visit.world.RunUntil(After(mode, 2));
        EXPECT_EQ(visit.Get<Text>("/Canvas/Main/ParkButton/Text").GetText(), "Парк");
        EXPECT_EQ(menutest::Visit::Preferences().GetInt("Language", -1), 6);
    }
}

TEST(MenuVisitTest, EachModeIgnoresTheOtherModesWayOfChoosing) {
    struct Case {
        const char* name;
        int prefVRMode;
        const char* input;
        double until;  // past a dwell in 3D; before the dwell the tap's gaze starts in VR
    };
    const Case cases[] = {
        {"a resting finger does not dwell in 3D mode", 0, R"([{"at": 4, "gaze": "MovieButton"}])",
         7.0},
        {"the viewer's button does not click in VR mode", 1, R"([{"at": 4, "tap": "MovieButton"}])",
         5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menutest::Visit visit;
        visit.OpenFromSplash({{"PrefVRMode", c.prefVRMode}});
        visit.Play(c.input);
        visit.world.RunUntil(c.until);
        EXPECT_TRUE(visit.Events("animator.trigger").empty());
        EXPECT_TRUE(visit.Object("/Canvas/Main").ActiveSelf());
    }
}

}  // namespace
