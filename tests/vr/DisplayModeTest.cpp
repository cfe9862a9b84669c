/*
 * Checks how a scene is switched between VR and flat 3D, from the menu choice that stores the mode
 * to the scripts that apply it. For VR_Park the tests compare both the order of the switches and
 * the frames they fall on, using the world's trace and the finish event. VR_Setup is run over each
 * pairing of wanted mode and loaded device. Scenes start in the opposite state to the wanted mode,
 * so that each switch is a real change and leaves an event. The mode keys must be set before the
 * scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/CUtils.h"
#include "frame/SceneLoader.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/vr_runtime/VRSettings.h"
#include "vr/VR3DButton.h"
#include "vr/VRSceneWorld.h"
#include "vr/VRSwitcherTest.h"
#include "vr/VR_Move.h"
#include "vr/VR_Park.h"
#include "vr/VR_Setup.h"

using namespace platform;
using vrtest::json;
using Strings = std::vector<std::string>;

namespace {

// A park with both rigs, the stick under the 3D rig, and every runtime
// component on its own object, each starting in the state opposite to
// `vr` so that every component step shows on the trace.
json ParkScene(bool vr, bool withRuntime = true) {
    // For VR this is true, so the components start disabled and the VR rig inactive; for 3D all of
    // it is reversed.
    const bool off = vr;  // the state each component starts in is "not the mode"
    json objects = json::array();
    if (withRuntime) {
        auto component = [&](const char* type) { return json{{"type", type}, {"enabled", !off}}; };
        objects.push_back({{"name", "Gaze"}, {"components", {component("GazePhysicsRaycaster")}}});
        objects.push_back(
            {{"name", "Reticle"}, {"active", !off}, {"components", {{{"type", "GazeReticle"}}}}});
        objects.push_back({{"name", "Runtime"},
                           {"components",
                            {component("VRHeadset"), component("DesktopEmulator"),
                             component("ControllerInput"), component("SampleSceneManager")}}});
        // Object and component both start in the wrong state here, so each must be switched and
        // each leaves its own entry in the trace.
        objects.push_back({{"name", "InputManager"},
                           {"active", !off},
                           {"components", {component("SampleInputManager")}}});
    }
    objects.push_back(
        {{"name", "Park"},
         {"components",
          {{{"type", "VR_Park"}, {"PlayerVR", "/PlayerVR"}, {"Player3D", "/Player3D"}}}}});
    objects.push_back(
        {{"name", "PlayerVR"},
         {"active", !vr},
         {"children",
          {{{"name", "Head"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}}}}});
    // The decoy has the same name as the stick but sits one level deeper, so a search through all
    // descendants would be caught switching it.
    objects.push_back(
        {{"name", "Player3D"},
         {"active", vr},
         {"children",
          {{{"name", "MobileSingleStickControl"},
            {"components",
             {{{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}, {{"type", "VirtualStick"}}}}},
           {{"name", "Decoy"}, {"children", {{{"name", "MobileSingleStickControl"}}}}}}}});
    return objects;
}

// Holds one world together with the frames at which the park reported that it had finished. Tests
// call LoadPark and then compare those frames, and the traced ones, with the activation frame.
class DisplayModeTest : public ::testing::Test {
  protected:
    // Loads the park in `vr` mode; records the frames of OnFinishedCameraSetup.
    void LoadPark(bool vr, bool withRuntime = true) {
        // Only VR writes the key. A test that loads 3D after VR in the same world has to set the
        // key back itself.
        if (vr) {
            CUtils::SetIsVR(true);
        }
        // Subscribed before the load so that no finish can be missed. Each call adds another
        // handler, so a second LoadPark without clearing the event would record every finish
        // twice.
        VR_Park::OnFinishedCameraSetup.Subscribe([this] { finished.push_back(world.Frame()); });
        // Searches in the trace start at this index and so skip events from before the load.
        from = world.trace.Events().size();
        world.Load("IslandPark", ParkScene(vr, withRuntime));
        activated = world.Frame();
        // The longest switch checked here ends four frames after activation; eight frames leave
        // room to notice a second finish.
        world.Step(8);
    }
    SceneObject* Find(const char* path) { return SceneObject::FindByPath(path); }
    // The switches from the rig swap on (what the scene's creation enabled
    // comes before it and is left out).
    static Strings FromRigSwap(const Strings& all) {
        for (size_t i = 0; i < all.size(); ++i) {
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // accepts either rig.
            if (all[i].rfind("/Player", 0) == 0) {
                return Strings(all.begin() + static_cast<long>(i), all.end());
            }
        }
        // With no rig switch at all the list is empty, and the comparison with the expected order
        // fails.
        return {};
    }

    vrtest::VRSceneWorld world;
    std::vector<long> finished;
    size_t from = 0;
    long activated = 0;
};

TEST_F(DisplayModeTest, VRModeSwapsTheRigsLoadsTheDeviceThenSwitchesTheComponentsInOrder) {
    LoadPark(true);
    EXPECT_TRUE(Find("/PlayerVR")->ActiveSelf());
    EXPECT_FALSE(Find("/Player3D")->ActiveSelf());
    SceneObject* stick = Find("/Player3D/MobileSingleStickControl");
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_FALSE(stick->GetComponent<Canvas>()->Enabled());
    EXPECT_FALSE(stick->GetComponent<GraphicRaycaster>()->Enabled());
    EXPECT_TRUE(Find("/Player3D/Decoy/MobileSingleStickControl")->ActiveSelf())
        << "only direct children of the 3D rig are the stick";
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "cardboard");
    EXPECT_TRUE(VRSettings::IsVRActive());

    // Three end-of-frame waits before the device, one before the runtime is
    // enabled, one before the component steps.
    EXPECT_EQ(world.FrameOf("vr.device", "name", "cardboard", from), activated + 2);
    EXPECT_EQ(world.FrameOf("vr.enabled", "value", true, from), activated + 3);
    ASSERT_EQ(finished.size(), 1u) << "raised once, after the last step";
    EXPECT_EQ(finished[0], activated + 4);

    // The old rig goes off before the new one comes on. InputManager is activated before its
    // component is enabled, the reverse of the order in 3D mode.
    const Strings expected = {"/Player3D=off",
                              "/PlayerVR=on",
                              "/Player3D/MobileSingleStickControl=off",
                              "GazePhysicsRaycaster=on",
                              "/Reticle=on",
                              "GazeReticle=on",
                              "VRHeadset=on",
                              "DesktopEmulator=on",
                              "ControllerInput=on",
                              "/InputManager=on",
                              "SampleInputManager=on",
                              "SampleSceneManager=on"};
    EXPECT_EQ(FromRigSwap(world.Switches(from)), expected);
}

TEST_F(DisplayModeTest, ThreeDModeShowsTheFlatRigWithoutDeviceAndSwitchesTheComponentsOff) {
    LoadPark(false);
    EXPECT_FALSE(Find("/PlayerVR")->ActiveSelf());
    EXPECT_TRUE(Find("/Player3D")->ActiveSelf());
    EXPECT_TRUE(Find("/Player3D/MobileSingleStickControl")->ActiveSelf());
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "");
    // The empty name is the request for no device, and it is made in the activation frame without
    // the waits of VR mode.
    EXPECT_EQ(world.FrameOf("vr.device", "name", "", from), activated);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], activated + 1);
    // The stick has no entry because it stays active in this mode. SampleInputManager goes off
    // before the object that carries it, while the reticle's object goes off first and its
    // component follows.
    const Strings expected = {
        "/PlayerVR=off",       "/Player3D=on",          "GazePhysicsRaycaster=off",
        "/Reticle=off",        "GazeReticle=off",       "VRHeadset=off",
        "DesktopEmulator=off", "ControllerInput=off",   "SampleInputManager=off",
        "/InputManager=off",   "SampleSceneManager=off"};
    EXPECT_EQ(FromRigSwap(world.Switches(from)), expected);
}

TEST_F(DisplayModeTest, ASceneWithoutRuntimeComponentsStillFinishesOnceInEitherMode) {
    for (bool vr : {true, false}) {
        SCOPED_TRACE(vr ? "VR" : "3D");
        finished.clear();
        // Both passes share one fixture, so the handler of the first pass must go before LoadPark
        // subscribes again; otherwise the second pass would count two finishes.
        VR_Park::OnFinishedCameraSetup.Clear();
        // Needed for the 3D pass, since LoadPark(false) leaves the key as the VR pass set it.
        CUtils::SetIsVR(vr);
        LoadPark(vr, false);
        EXPECT_EQ(finished.size(), 1u);
        EXPECT_EQ(Find("/PlayerVR")->ActiveSelf(), vr);
        EXPECT_FALSE(world.log.Contains("error"));
    }
}

TEST_F(DisplayModeTest, ReenablingTheParkRunsTheSwitchAgain) {
    LoadPark(true);
    SceneObject* park = Find("/Park");
    park->SetActive(false);
    park->SetActive(true);
    // Six frames cover the four that a VR switch takes, so the second finish has time to arrive.
    world.Step(6);
    EXPECT_EQ(finished.size(), 2u);
}

// The older scripts' switch follows "VRMode" and touches the device only
// when the loaded one differs from the mode.
TEST(VRSetupTest, FollowsVRModeAndChangesTheDeviceOnlyWhenItDiffers) {
    // The asks list the device names requested after the scene load begins, with an empty string
    // for no device. The cameras are expected to be reset only when VR is left with the cardboard
    // device loaded.
    struct Case {
        bool vr;
        bool cardboardLoaded;
        Strings deviceAsks;
        bool camerasReset;
    };
    const Case cases[] = {
        {true, false, {"cardboard"}, false},
        {true, true, {}, false},
        {false, true, {""}, true},
        {false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vr ? "VR" : "3D") +
                     (c.cardboardLoaded ? ", cardboard loaded" : ""));
        vrtest::VRSceneWorld world;
        vrtest::VRSceneWorld::SetPref("VRMode", c.vr ? 1 : 0);
        CUtils::SetIsVR(!c.vr);  // the newer key must not matter here
        if (c.cardboardLoaded) {
            // The device is loaded, enabled and given a frame before the trace index is taken, so
            // this preparation is not counted among the script's own requests.
            VRSettings::LoadDeviceByName("cardboard");
            VRSettings::SetEnabled(true);
            world.Step();
        }
        const size_t from = world.trace.Events().size();
        // Everything that has to follow the mode starts at the opposite value. The head starts
        // away from the origin and turned, so that a reset can be seen.
        world.Load(
            "Wooden",
            {{{"name", "Setup"}, {"components", {{{"type", "VR_Setup"}}}}},
             {{"name", "PlayerVR"},
              {"components", {{{"type", "VR_Move"}, {"enabled", !c.vr}}}},
              {"children",
               {{{"name", "Head"},
                 {"tag", "MainCamera"},
                 {"position", {0, 1.7, 0.2}},
                 {"rotation", {10, 20, 0}},
                 {"components", {{{"type", "Camera"}}}}}}}},
             {{"name", "Flat"},
              {"position", {1, 2, 3}},
              {"components", {{{"type", "Camera"}, {"stereoTargetEye", "None"}}}}},
             {{"name", "Gaze"},
              {"components", {{{"type", "GazePhysicsRaycaster"}, {"enabled", !c.vr}}}}},
             {{"name", "Reticle"}, {"active", !c.vr}, {"components", {{{"type", "GazeReticle"}}}}},
             {{"name", "WalkCanvas"},
              {"active", !c.vr},
              {"components", {{{"type", "VR_WalkCanvas"}}}}}});
        world.Step(4);
        Strings asks;
        for (size_t i = from; i < world.trace.Events().size(); ++i) {
            if (world.trace.Events()[i].name == "vr.device") {
                asks.push_back(world.trace.Events()[i].fields["name"]);
            }
        }
        EXPECT_EQ(asks, c.deviceAsks);
        EXPECT_EQ(VRSettings::IsVRActive(), c.vr);
        EXPECT_EQ(SceneObject::FindByPath("/Reticle")->ActiveSelf(), c.vr);
        EXPECT_EQ(SceneObject::FindByPath("/WalkCanvas")->ActiveSelf(), c.vr);
        // Asks for the base type, which reaches the raycaster because it is the one component
        // declared on this object.
        EXPECT_EQ(SceneObject::FindByPath("/Gaze")->GetComponent<Component>()->Enabled(), c.vr);
        EXPECT_EQ(
            SceneObject::FindByPath("/PlayerVR")->GetComponent<Quillon::VR::VR_Move>()->Enabled(),
            c.vr);
        SceneObject* head = SceneObject::FindByPath("/PlayerVR/Head");
        // The comparison is itself a bool: the head must be at zero when a reset is expected, and
        // must not be when none is.
        EXPECT_EQ(head->LocalPosition() == glm::vec3(0.0f), c.camerasReset);
        EXPECT_EQ(SceneObject::FindByPath("/Flat")->Position(), glm::vec3(1, 2, 3))
            << "a camera that renders to no stereo eye is never reset";
    }
}

// The scene holds nothing but the setup script: no rig, camera, reticle or canvas. The device must
// still come up.
TEST(VRSetupTest, ToleratesASceneWithoutWalkingScripts) {
    vrtest::VRSceneWorld world;
    vrtest::VRSceneWorld::SetPref("VRMode", 1);
    world.Load("Wooden", {{{"name", "Setup"}, {"components", {{{"type", "VR_Setup"}}}}}});
    world.Step(3);
    EXPECT_TRUE(VRSettings::IsVRActive());
}

// Supplies a menu with the loader, the animated canvas and the chooser button, which the choice
// needs together.
class ModeChooserTest : public ::testing::Test {
  protected:
    void LoadMenu() {
        world.Load("Menu",
                   {{{"name", "Loader"}, {"components", {{{"type", "SceneLoader"}}}}},
                    {{"name", "Canvas"},
                     {"components", {{{"type", "Animator"}, {"controller", "MenuCanvas"}}}}},
                    {{"name", "VR"}, {"components", {{{"type", "VR3DButton"}}}}}});
    }
    VR3DButton* Button() { return SceneObject::Find("VR")->GetComponent<VR3DButton>(); }
    vrtest::VRSceneWorld world;
};

TEST_F(ModeChooserTest, EachChoiceStoresBothKeysLoadsTheStoredSceneAndPlaysTheTrigger) {
    struct Case {
        bool vr;
        const char* stored;  // null: no scene button was used
        const char* loads;
    };
    // The case without a stored scene has to run first: the cases share one world, and the loop
    // never clears a name once it is set.
    for (const Case& c : {Case{true, nullptr, "Menu"}, Case{false, "Condor", "Condor"},
                          Case{true, "Wooden", "Wooden"}}) {
        SCOPED_TRACE(c.loads);
        LoadMenu();
        if (c.stored) {
            SceneLoader::SetSceneName(c.stored);
        }
        if (c.vr) {
            Button()->OnVR();
        } else {
            Button()->On3D();
        }
        EXPECT_EQ(CUtils::IsVR(), c.vr);
        // The fallback of -1 equals neither mode, so a key that was never written fails the check
        // even for 3D.
        EXPECT_EQ(PreferenceStore::Current().GetInt("VRMode", -1), c.vr ? 1 : 0);
        // Read before any frame runs, because the scene load that follows replaces the menu and
        // its canvas.
        EXPECT_TRUE(SceneObject::Find("Canvas")->GetComponent<Animator>()->IsTriggerSet("End"));
        world.Step(4);
        EXPECT_EQ(SceneManager::ActiveName(), c.loads);
    }
}

// Starts without a device, so the first flip turns VR on and the second turns it off again. After
// the second flip the camera, placed at height 1, must be back at the origin.
TEST(VRSwitcherTestScript, FlipsTheDeviceEveryFiveSecondsAndSaysSo) {
    vrtest::VRSceneWorld world;
    world.Load(
        "Test",
        {{{"name", "Switcher"}, {"components", {{{"type", "VRSwitcherTest"}}}}},
         {{"name", "Head"}, {"position", {0, 1, 0}}, {"components", {{{"type", "Camera"}}}}}});
    // Stops 0.2 s after the first flip, which leaves frames for the device to come up and is well
    // before the second one.
    world.RunUntil(5.2);
    EXPECT_TRUE(VRSettings::IsVRActive());
    EXPECT_EQ(world.log.Count("Switch"), 1);
    world.RunUntil(10.3);
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "");
    EXPECT_EQ(SceneObject::Find("Head")->LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(world.log.Count("Switch"), 2);
}

}  // namespace
