/*
 * Plays small JSON scenes around a VRSetupHybridScene and checks what it does from outside: when
 * an episode gives way to the scene "Black", which controls the stored mode leaves on, and what
 * leaving for the menu asks of the ad service. Modes and switches are set before the scene loads,
 * and results are read afterwards from the scene objects, the fake service or the world's trace.
 * Each loop pass builds its own world, so one case's trace and clock cannot colour the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/CUtils.h"
#include "platform/movers/FirstPersonController.h"
#include "platform/services/Services.h"
#include "platform/services/testing/FakeAdMediationService.h"
#include "settings/AdvertisingSettings.h"
#include "vr/EpisodeDurations.h"
#include "vr/VRSceneWorld.h"
#include "vr/VRSetupHybridScene.h"

using namespace platform;
using vrtest::json;

namespace {

// Without the runtime the firstPersonController reference is null and Player, Runtime,
// InputManager and VRCanvas do not exist, so the same scene also serves to test missing parts.
json HybridScene(bool withRuntime) {
    json objects = {
        {{"name", "Controller"},
         {"components",
          {{{"type", "VRSetupHybridScene"},
            {"mobileJoystic", "/Joystick"},
            {"firstPersonController", withRuntime ? json("/Player") : json(nullptr)}}}}},
        {{"name", "Joystick"}, {"components", {{{"type", "VirtualStick"}}}}}};
    if (withRuntime) {
        // The motor is stored disabled, so finding it enabled in 3D mode proves that the set-up
        // turned it on.
        objects.push_back(
            {{"name", "Player"},
             {"components", {{{"type", "FirstPersonController"}, {"enabled", false}}}}});
        objects.push_back({{"name", "Runtime"},
                           {"components",
                            {{{"type", "VRHeadset"}},
                             {{"type", "DesktopEmulator"}},
                             {{"type", "ControllerInput"}},
                             {{"type", "SampleSceneManager"}}}}});
        objects.push_back(
            {{"name", "InputManager"}, {"components", {{{"type", "SampleInputManager"}}}}});
        objects.push_back({{"name", "VRCanvas"}, {"components", {{{"type", "VR_Canvas"}}}}});
    }
    return objects;
}

// Seconds from the controller's start until "Black" was requested; -1 if never.
double BlackAfter(vrtest::VRSceneWorld& world, double started) {
    for (const auto& e : world.trace.Events()) {
        // The name is compared first because indexing a const JSON object needs the key to be
        // present, and only the load event is relied on to have "scene".
        if (e.name == "scene.load" && e.fields["scene"] == "Black") {
            return e.time - started;
        }
    }
    return -1;
}

TEST(HybridSceneTest, EpisodesEndTwoSecondsAfterTheirDurationAndRidesNever) {
    struct Case {
        const char* scene;
        double blackAfter;  // -1: never
    };
    // Times are the table's duration plus 2 s: 125.5 gives 127.5 for Epizode6. Epizode13 has no
    // table entry and ends after the bare 2 s, while epizode1, with its small first letter, is
    // never ended.
    const Case cases[] = {{"Epizode6", 127.5}, {"Epizode3", 27}, {"Epizode12", 63.5},
                          {"Epizode13", 2},    {"Condor", -1},   {"epizode1", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        vrtest::VRSceneWorld world;
        world.Load(c.scene, HybridScene(false));
        const double started = world.Now();
        // The "never" cases run 130 s, past the 122 s that epizode1 would take if it were matched
        // to Epizode1's 120 s.
        world.RunUntil(started + (c.blackAfter < 0 ? 130 : c.blackAfter + 1));
        const double after = BlackAfter(world, started);
        if (c.blackAfter < 0) {
            EXPECT_EQ(after, -1);
        } else {
            // One frame of 1/60 s is the allowed lateness, so 63.5 may come out as 63.516; the
            // check after it forbids being early.
            EXPECT_NEAR(after, c.blackAfter, 1.0 / 60 + 1e-9)
                << "the first frame at or after the time";
            EXPECT_GE(after, c.blackAfter - 1e-9);
            // BlackAfter only sees the request; this shows that the scene also became active
            // within the extra second.
            EXPECT_GE(world.FrameOf("scene.active", "scene", "Black"), 0);
        }
    }
}

TEST(HybridSceneTest, EpisodeTableIsTheSceneChoosersTable) {
    // These durations are exact as floats, so they can be compared without a tolerance.
    EXPECT_EQ(EpisodeDurations::Of("Epizode1"), 120.0f);
    EXPECT_EQ(EpisodeDurations::Of("Epizode6"), 125.5f);
    EXPECT_EQ(EpisodeDurations::Of("Epizode11"), 124.0f);
    EXPECT_FALSE(EpisodeDurations::Find("Epizode13"));
    EXPECT_FALSE(EpisodeDurations::Find("epizode1")) << "exact, case-sensitive";
}

TEST(HybridSceneTest, SwitchesTheControlsForTheStoredModeAndSkipsWhatIsMissing) {
    for (bool vr : {true, false}) {
        SCOPED_TRACE(vr ? "VR" : "3D");
        vrtest::VRSceneWorld world;
        CUtils::SetIsVR(vr);
        world.Load("Condor", HybridScene(true));
        // True only if all components on the object are enabled, so one left in the wrong state on
        // Runtime's four fails the VR case. The path must exist, as the result is used unchecked.
        auto enabled = [](const char* path) {
            SceneObject* o = SceneObject::FindByPath(path);
            for (size_t i = 0; i < o->ComponentCount(); ++i) {
                if (!o->ComponentAt(i)->Enabled()) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_EQ(SceneObject::FindByPath("/Joystick")->ActiveSelf(), !vr);
        EXPECT_EQ(enabled("/Player"), !vr);
        EXPECT_EQ(enabled("/Runtime"), vr);
        EXPECT_EQ(enabled("/InputManager"), vr);
        EXPECT_EQ(SceneObject::FindByPath("/InputManager")->ActiveSelf(), vr);
        EXPECT_EQ(enabled("/VRCanvas"), vr);
        EXPECT_EQ(VRSettings::LoadedDeviceName(), "") << "the device is left alone";
    }
    // The small scene again, now in VR mode: the joystick must still go off although the player
    // reference is null and the runtime objects are absent.
    vrtest::VRSceneWorld world;
    CUtils::SetIsVR(true);
    world.Load("Condor", HybridScene(false));
    world.Step(3);
    EXPECT_FALSE(SceneObject::FindByPath("/Joystick")->ActiveSelf());
}

TEST(HybridSceneTest, ExitAsksForTheInterstitialOnlyWhenTheRemoteSwitchAllows) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        vrtest::VRSceneWorld world;
        auto fake = std::make_unique<services::testing::FakeAdMediationService>();
        // The raw pointer is taken before the move, which leaves `fake` null; the test reads the
        // calls through it while the service stays installed.
        auto* ads = fake.get();
        services::Services::InstallAdvertising(std::move(fake));
        zentik::AdvertisingSettings::interstitial_on_exit = allowed;
        world.Load("Condor", HybridScene(false));
        // Drops whatever loading the scene asked for, so that only calls caused by the exit are
        // counted.
        ads->ClearCalls();
        SceneObject::Find("Controller")->GetComponent<VRSetupHybridScene>()->ExitToMenu();
        world.Step(3);
        EXPECT_EQ(SceneManager::ActiveName(), "Menu");
        bool asked = false;
        for (const auto& call : ads->Calls()) {
            // Matches by substring, so any call that mentions an interstitial counts, whichever
            // step of it was asked for.
            asked = asked || call.find("Interstitial") != std::string::npos;
        }
        EXPECT_EQ(asked, allowed);
    }
}

}  // namespace
