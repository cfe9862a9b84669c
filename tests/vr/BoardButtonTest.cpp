/*
 * Presses the board's buttons with pointer taps in a small ride scene and judges the outcome from
 * outside, by trace events, the active scene's name and the calls a fake ad service has recorded.
 * A test builds its own BoardWorld, which puts the fake in place before a scene loads, then loads
 * RideScene, taps and steps some frames before it looks. Because the trace and the call list keep
 * growing, the tests count differences or clear the list first. The last test skips the pointer
 * and calls a button's action directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/services/testing/FakeAdMediationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pointer.h"
#include "rides/RideControll.h"
#include "settings/AdvertisingSettings.h"
#include "vr/VRBoardButton.h"
#include "vr/VRSceneWorld.h"
#include "vr/VR_Button.h"

using namespace platform;
using vrtest::json;

namespace {

// The name is also part of the event's target path, so the object has to be a child of Board under
// this very name for the press to come back to it. The type is passed separately because the two
// can differ: "Start" has the type "StartInCoasters".
json BoardButton(const std::string& name, const char* type) {
    return {{"name", name},
            {"components",
             {{{"type", "BoxCollider"}, {"size", {0.3, 0.12, 0.05}}},
              {{"type", "Image"}, {"color", "#2E6B3FE6"}},
              {{"type", "VR_Button"},
               {"EventToInvoke", {{{"target", "/Board/" + name}, {"method", "OnClick"}}}}},
              {{"type", "VRBoardButton"}, {"fields", {{"type", type}}}}}}};
}

// A ride under the loader, as the menu leaves one: a machine whose clip waits
// for the start, its music, and the board's three buttons.
json RideScene(bool withRide = true) {
    json objects = {{{"name", "Loader"}, {"components", {{{"type", "SceneLoader"}}}}},
                    {{"name", "Board"},
                     {"children",
                      {BoardButton("Start", "StartInCoasters"), BoardButton("Restart", "Restart"),
                       BoardButton("Menu", "Menu")}}}};
    // Controller and machine are left out together, which gives a board whose start button has no
    // ride to act on.
    if (withRide) {
        objects.push_back(
            {{"name", "RideControl"},
             {"components",
              {{{"type", "RideControll"}, {"Anim", "/Machine"}, {"Muza", "/Machine/Music"}}}}});
        // Nothing here plays by itself: the clip does not start automatically, and the music
        // object is inactive with a source that plays on enable. Activating that object is
        // therefore enough to cause its "audio.play" event. Names and nesting must match the paths
        // given to RideControl above.
        objects.push_back(
            {{"name", "Machine"},
             {"components",
              {{{"type", "ClipPlayer"}, {"clip", "CaveDoorOpen"}, {"playAutomatically", false}}}},
             {"children",
              {{{"name", "Music"},
                {"active", false},
                {"components",
                 {{{"type", "AudioSource"},
                   {"clip", "SteelCoasterMusic"},
                   {"playOnEnable", true}}}}}}}});
    }
    return objects;
}

// Keeps a plain pointer to the fake, taken before the unique_ptr is moved into Services. The world
// does not own it, so ads can be used only while that service stays installed.
struct BoardWorld : vrtest::VRSceneWorld {
    BoardWorld() {
        auto fake = std::make_unique<services::testing::FakeAdMediationService>();
        ads = fake.get();
        services::Services::InstallAdvertising(std::move(fake));
    }
    void Tap(const std::string& button) {
        Pointer::Touch().Tap(SceneObject::FindByPath("/Board/" + button));
    }
    // Counts over the whole trace of this world, so callers compare a value from before the press
    // with one from after it. The name is tested first, so the scene field is read from
    // "scene.load" events only.
    int Loads(const std::string& scene) const {
        int n = 0;
        for (const auto& e : trace.Events()) {
            n += e.name == "scene.load" && e.fields["scene"] == scene;
        }
        return n;
    }
    // Joins the interstitial calls in the order they were made and skips other ad calls. An empty
    // result means that none was made, and a repeated call would show up twice, as in
    // "LoadInterstitial;LoadInterstitial;".
    std::string AdCalls() const {
        std::string out;
        for (const auto& call : ads->Calls()) {
            if (call.find("Interstitial") != std::string::npos) {
                out += call + ";";
            }
        }
        return out;
    }
    services::testing::FakeAdMediationService* ads = nullptr;
};

TEST(BoardButtonTest, RideAgainAndMenuLoadTheirSceneAfterTheInterstitialTheirSwitchAllows) {
    struct Case {
        const char* button;
        bool onRestart, onExit;
        bool ready;
        const char* scene;    // what becomes active
        const char* adCalls;  // the interstitial calls the press makes
    };
    const Case cases[] = {
        // The shipped switches: riding again shows nothing, leaving shows one.
        {"Restart", false, true, true, "SteelCoaster", ""},
        {"Menu", false, true, true, "Menu", "ShowInterstitial(Exit);"},
        {"Restart", true, true, true, "SteelCoaster", "ShowInterstitial(Restart);"},
        {"Menu", false, false, true, "Menu", ""},
        // None ready: one is asked for and the game goes on.
        {"Menu", false, true, false, "Menu", "LoadInterstitial;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " restart=" + std::to_string(c.onRestart) +
                     " exit=" + std::to_string(c.onExit) + " ready=" + std::to_string(c.ready));
        BoardWorld world;
        // The switches are static and outlive a world, so both are set for each case instead of
        // being left over from the one before.
        zentik::AdvertisingSettings::interstitial_on_restart = c.onRestart;
        zentik::AdvertisingSettings::interstitial_on_exit = c.onExit;
        world.ads->SetInterstitialReady(c.ready);
        world.Load("SteelCoaster", RideScene());
        if (std::string(c.button) == "Restart") {
            world.Tap("Start");  // there is nothing to ride again before the ride
            world.Step(2);
        }
        // Drops what loading and the start press asked of the service, so that AdCalls reports
        // this press alone.
        world.ads->ClearCalls();
        // After Restart the expected scene is the one already active, so its name could not prove
        // a reload; the count going up by one does.
        const int reloadsBefore = world.Loads(c.scene);
        world.Tap(c.button);
        EXPECT_EQ(world.AdCalls(), c.adCalls) << "asked in the press's own frame";
        world.Step(4);
        EXPECT_EQ(world.Loads(c.scene), reloadsBefore + 1) << "no delay";
        world.Step(2);
        EXPECT_EQ(SceneManager::ActiveName(), c.scene);
    }
}

TEST(BoardButtonTest, RideAgainIsADisabledButtonUntilTheRideHasStarted) {
    BoardWorld world;
    world.Load("SteelCoaster", RideScene());
    world.Step(2);
    auto& again = *SceneObject::FindByPath("/Board/Restart")->GetComponent<VR_Button>();
    const Image& image = *SceneObject::FindByPath("/Board/Restart")->GetComponent<Image>();
    EXPECT_FALSE(again.interactable);
    // Copied now, because image is a reference whose colour changes once the ride has started.
    const float disabledAlpha = image.GetColor().a;
    const int loads = world.Loads("SteelCoaster");
    world.Tap("Restart");
    world.Step(4);
    EXPECT_EQ(world.Loads("SteelCoaster"), loads) << "no press before the ride";
    world.Tap("Start");
    world.Step(2);
    EXPECT_TRUE(again.interactable);
    // By now the button is enabled, so the image gives its normal alpha. The earlier alpha must be
    // that value times the alpha of the disabled tint, which shows that the tint multiplies the
    // colour and does not replace it.
    EXPECT_NEAR(disabledAlpha, image.GetColor().a * again.disabledColor.a, 1e-3f)
        << "the disabled tint, then the button's own colour";
    world.Tap("Restart");
    world.Step(4);
    EXPECT_EQ(world.Loads("SteelCoaster"), loads + 1);
}

TEST(BoardButtonTest, StartPressedTwiceStartsTheRideAndItsMusicOnce) {
    BoardWorld world;
    world.Load("SteelCoaster", RideScene());
    world.Step(5);
    EXPECT_EQ(world.trace.Named("clip.play").size(), 0u) << "the machine waits for the start";
    world.Tap("Start");
    // Puts the second press well into the ride, so it meets a running machine and not one still
    // starting up.
    world.Step(30);
    world.Tap("Start");
    world.Step(2);
    EXPECT_EQ(world.trace.Named("clip.play").size(), 1u);
    int music = 0;
    // Other sources may play too, so only events from the music's own path are counted.
    for (const auto& e : world.trace.Named("audio.play")) {
        music += e.fields["path"] == "/Machine/Music";
    }
    EXPECT_EQ(music, 1);
    EXPECT_TRUE(SceneObject::FindFirstOfType<RideControll>()->locked);
    EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster") << "starting loads nothing";
}

TEST(BoardButtonTest, StartWithoutARideControllerDoesNothingAndSaysNothing) {
    BoardWorld world;
    world.Load("SteelCoaster", RideScene(false));
    // Loading may write lines of its own, so the log is compared with this count and not with
    // zero.
    const size_t lines = world.log.Lines().size();
    world.Tap("Start");
    world.Step(3);
    EXPECT_EQ(world.log.Lines().size(), lines);
    EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster");
    EXPECT_EQ(world.AdCalls(), "");
}

TEST(BoardButtonTest, EachActionIsAlsoCallableOnItsOwnWhateverTheButtonsType) {
    BoardWorld world;
    world.Load("SteelCoaster", RideScene());
    auto* menu = SceneObject::FindByPath("/Board/Menu")->GetComponent<VRBoardButton>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->type, VRButtonType::Menu);
    // Called on the button whose type is Menu: the ride locks and the scene stays, so the method
    // does its own action without going by the type.
    menu->StartPressed();
    EXPECT_TRUE(SceneObject::FindFirstOfType<RideControll>()->locked);
    world.Step(3);
    EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster");
}

}  // namespace
