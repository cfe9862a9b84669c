/*
 * Checks to the frame when gaze and taps set off the VR controls. The scene holds a timed button,
 * a canvas menu button and a world item that all fire one counter, which remembers the frame of
 * each firing. The tests move the gaze, step the world and compare the firing frame with the one
 * in which the gaze arrived. The fixture's Load stores the mode first and loads the scene after
 * it, and may be called again within a test to start afresh. The progress bar and the canvas that
 * follows the camera are checked at the end by setting their values directly.
 */
#include <gtest/gtest.h>

#include "frame/CUtils.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Slider.h"
#include "platform/vr_runtime/VRInput.h"
#include "vr/VR3DMenuButton.h"
#include "vr/VRProgressBar.h"
#include "vr/VRSceneWorld.h"
#include "vr/VR_Button.h"
#include "vr/VR_Canvas.h"

using namespace platform;
using vrtest::json;
using W = vrtest::VRSceneWorld;

namespace {

// The VR head with the shared progress strip in front of it, the counter, a
// timed-dwell button, a frame-counted menu button on a canvas and a world
// item, all firing the counter.
json GazeScene() {
    json head = vrtest::Head();
    // The bar is a child of the head and so stays in view wherever the player looks. Its starting
    // offset of 0.3 differs from the 0.15 of an empty bar, so a test can tell the remembered
    // original from a value the bar has set.
    head["children"].push_back(
        {{"name", "Bar"},
         {"position", {0, -0.2, 1}},
         {"components",
          {{{"type", "MeshRenderer"}, {"material", {{"mainTextureOffset", {0.3, 0.25}}}}},
           {{"type", "VRProgressBar"}}}}});
    return {head,
            vrtest::CounterObject(),
            vrtest::Control("Timed",
                            {{{"type", "VR_Button"},
                              {"LoadImage", "/Fill"},
                              {"EventToInvoke", vrtest::FireEvent()}}},
                            -2.0f),
            {{"name", "Fill"}, {"components", {{{"type", "Image"}}}}},
            {{"name", "Canvas"},
             {"components",
              {{{"type", "Canvas"}, {"renderMode", "WorldSpace"}}, {{"type", "GraphicRaycaster"}}}},
             {"children",
              {{{"name", "Play"},
                {"components",
                 {{{"type", "Image"}},
                  {{"type", "VR3DMenuButton"}, {"OnClick", vrtest::FireEvent()}}}}}}}},
            vrtest::Control(
                "Item", {{{"type", "VR_InteractiveItem"}, {"EventToInvoke", vrtest::FireEvent()}}},
                3.0f)};
}

class GazeControlsTest : public ::testing::Test {
  protected:
    // Loads the gaze scene as `scene` in VR mode (both mode keys 1) or 3D mode.
    void Load(bool vr, const char* scene = "Wooden") {
        CUtils::SetIsVR(vr);
        W::SetPref("VRMode", vr ? 1 : 0);
        if (vr) {
            world.StartVR();
        }
        world.Load(scene, GazeScene());
        world.Step();
    }
    // Gazes at `path` from the next frame on; returns that frame.
    long GazeAt(const char* path) {
        // The step taken here is already the first gazed frame. Step(n - 1) afterwards makes n
        // gazed frames, and a control that fires on its 100th step does so at the returned frame
        // plus 99.
        W::Gaze(path);
        world.Step();
        return world.Frame();
    }
    float Fill() { return SceneObject::FindByPath("/Fill")->GetComponent<Image>()->FillAmount(); }
    float BarOffset() { return bar()->meshMaterial->MainTextureOffset().x; }
    bool BarShown() { return bar()->meshRenderer->Enabled(); }
    // Needs a loaded scene with a bar in it, since BarOffset and BarShown use the result at once.
    VRProgressBar* bar() { return VRProgressBar::instance.Get(); }
    // Asked for anew on each call, because another Load brings a new counter that starts at zero.
    vrtest::FireCounter& Counter() { return W::Counter(); }
    SceneObject* Obj(const char* path) { return SceneObject::FindByPath(path); }

    W world;
};

TEST_F(GazeControlsTest, TimedDwellFiresOneSecondAfterTheGazeArrivedUnlessItLeftEarlier) {
    struct Case {
        int framesGazed;
        bool fires;
    };
    // With 60 gazed frames the last one is arrived + 59, and the firing is due in arrived + 60,
    // just as the gaze is let go. With 59 the gaze is gone one frame too soon. The 90 case shows
    // that staying longer does not fire again.
    for (const Case& c : {Case{59, false}, Case{60, true}, Case{90, true}}) {
        SCOPED_TRACE(c.framesGazed);
        Load(true);
        long arrived = GazeAt("/Timed");
        EXPECT_NEAR(Fill(), 1.0f / 60.0f, 1e-5f) << "the first step fills at once";
        world.Step(c.framesGazed - 1);
        // Only the 59 case gets in here: its dwell is still running, so the fill must be visible.
        // In the longer cases the dwell has run its full time.
        if (c.framesGazed > 30 && c.framesGazed < 60) {
            EXPECT_GT(Fill(), 0.0f);
        }
        W::Gaze(nullptr);
        world.Step(3);
        EXPECT_FLOAT_EQ(Fill(), 0.0f);
        ASSERT_EQ(Counter().Count(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(Counter().frames[0], arrived + 60);
        }
    }
}

TEST_F(GazeControlsTest, TimedDwellIgnoresTheGazeForTwoSecondsAfterFiring) {
    Load(true);
    long arrived = GazeAt("/Timed");
    world.Step(60);
    ASSERT_EQ(Counter().Count(), 1u);
    const long fired = arrived + 60;
    auto* button = Obj("/Timed")->GetComponent<VR_Button>();
    W::Gaze(nullptr);
    world.Step();
    GazeAt("/Timed");
    // The gaze came back at fired + 2 and now rests until fired + 92. That is longer than a whole
    // dwell of 60 frames but still inside the lock, so without the lock a second firing would be
    // counted.
    world.Step(90);
    EXPECT_FALSE(button->isLoadStarted) << "locked: the gaze is ignored";
    EXPECT_EQ(Counter().Count(), 1u);
    // 120 frame steps of lock, the firing frame's own the first: free for a
    // gaze arriving 120 frames (2 s) after the firing frame.
    while (world.Frame() < fired + 118) {
        world.Step();
    }
    // At fired + 118 the lock has taken 119 steps, so 2 - 119/60, about 0.017 s, is left. The next
    // step uses that up.
    EXPECT_GT(button->currentLockTime, 0.01f);
    world.Step();
    EXPECT_EQ(button->currentLockTime, 0.0f);
    W::Gaze(nullptr);
    world.Step();
    // The gaze leaves at fired + 120 and arrives at fired + 121, which gives the second dwell a
    // known first frame.
    long again = GazeAt("/Timed");
    world.Step(60);
    ASSERT_EQ(Counter().Count(), 2u);
    EXPECT_EQ(Counter().frames[1], again + 60);
}

TEST_F(GazeControlsTest, TimedDwellWorksOnlyWhereVRModeIsOneOrInTheTestScene) {
    // "PrefVRMode" says VR in both cases (the viewer is up); only "VRMode" and
    // the scene name decide.
    struct Case {
        const char* scene;
        bool dwells;
    };
    for (const Case& c : {Case{"Test", true}, Case{"Wooden", false}}) {
        SCOPED_TRACE(c.scene);
        CUtils::SetIsVR(true);
        W::SetPref("VRMode", 0);
        world.StartVR();
        world.Load(c.scene, GazeScene());
        world.Step();
        GazeAt("/Timed");
        world.Step(61);
        EXPECT_EQ(Counter().Count(), c.dwells ? 1u : 0u);
        // A press and release of the viewer's button over it is a tap: fires at once.
        VRInput::PressButton();
        VRInput::ReleaseButton();
        // In "Test" the dwell fired one frame ago and its lock is running, yet the tap still
        // counts, so the lock holds back the gaze and not a tap. No frame is stepped in between,
        // so the firing happens within the release itself.
        EXPECT_EQ(Counter().Count(), c.dwells ? 2u : 1u);
        W::Gaze(nullptr);
    }
}

TEST_F(GazeControlsTest, MenuButtonFiresOnTheHundredthStepAndTheBarShowsOneToNinetyNine) {
    Load(true);
    EXPECT_FALSE(BarShown());
    long arrived = GazeAt("/Canvas/Play");
    EXPECT_TRUE(BarShown());
    // The offset runs from 0.15 when empty to 0.54 when full, that is 0.15 + 0.39 * percent / 100.
    // Step 1 gives 0.1539 and step 99 gives 0.5361.
    EXPECT_NEAR(BarOffset(), 0.1539f, 1e-4f);
    world.Step(98);
    EXPECT_NEAR(BarOffset(), 0.5361f, 1e-4f) << "99 at the 99th step";
    EXPECT_EQ(Counter().Count(), 0u);
    world.Step();
    ASSERT_EQ(Counter().Count(), 1u);
    EXPECT_EQ(Counter().frames[0], arrived + 99);
    EXPECT_FALSE(BarShown());
    EXPECT_FLOAT_EQ(BarOffset(), 0.15f);
}

TEST_F(GazeControlsTest, MenuButtonResumesAfterAPauseAndIsSpentOnceFiredUntilReenabled) {
    Load(true);
    GazeAt("/Canvas/Play");
    world.Step(49);  // 50 steps counted
    W::Gaze(nullptr);
    world.Step(10);
    EXPECT_FALSE(BarShown()) << "the bar is cleared when the gaze leaves";
    // The 50 steps from before the pause are kept, so this frame is the 51st and the 100th comes
    // 49 frames later.
    long back = GazeAt("/Canvas/Play");
    EXPECT_NEAR(BarOffset(), 0.15f + 0.51f * 0.39f, 1e-4f) << "resumed at 51";
    world.Step(60);
    ASSERT_EQ(Counter().Count(), 1u);
    EXPECT_EQ(Counter().frames[0], back + 49) << "the 100th step, 50 steps after the pause";

    W::Gaze(nullptr);
    world.Step();
    GazeAt("/Canvas/Play");
    // Longer than a full count of 100, so a button that had merely started over would have fired
    // by now.
    world.Step(150);
    EXPECT_EQ(Counter().Count(), 1u) << "spent";

    W::Gaze(nullptr);
    world.Step();
    SceneObject* play = Obj("/Canvas/Play");
    // Switching the object off and on arms the button again and sets its count back: it needs the
    // full 100 steps from the new arrival. The gaze was taken away first so that this arrival is a
    // new one.
    play->SetActive(false);
    play->SetActive(true);
    long fresh = GazeAt("/Canvas/Play");
    world.Step(99);
    ASSERT_EQ(Counter().Count(), 2u);
    EXPECT_EQ(Counter().frames[1], fresh + 99);
}

TEST_F(GazeControlsTest, MenuButtonTakesClicksOnlyIn3DModeAndGazeOnlyInVRMode) {
    Load(false);
    SceneObject* play = Obj("/Canvas/Play");
    Pointer::Touch().MoveTo(play);  // a resting finger raises "entered" too
    world.Step(120);
    EXPECT_EQ(Counter().Count(), 0u) << "3D mode: no dwell";
    Pointer::Touch().Tap(play);
    EXPECT_EQ(Counter().Count(), 1u) << "3D mode: a click fires at once";
    play->GetComponent<VR3DMenuButton>()->interactable = false;
    Pointer::Touch().Tap(play);
    EXPECT_EQ(Counter().Count(), 1u) << "a non-interactable button ignores the pointer";

    // Loading again replaces the scene, so play must not be used below this line, and the counter
    // is back at 0.
    Load(true);
    long arrived = GazeAt("/Canvas/Play");
    VRInput::PressButton();
    VRInput::ReleaseButton();
    EXPECT_EQ(Counter().Count(), 0u) << "VR mode: the click is ignored";
    world.Step(99);
    ASSERT_EQ(Counter().Count(), 1u);
    EXPECT_EQ(Counter().frames[0], arrived + 99) << "the dwell ran on undisturbed";
}

TEST_F(GazeControlsTest, InteractiveItemStartsAFreshDwellEachTimeAndFiresOnATap) {
    Load(true);
    // Makes 50 gazed steps and then a gap of a single frame. The menu button would go on at 51
    // after this, while the item starts again at 1 and needs all 100.
    GazeAt("/Item");
    world.Step(49);
    W::Gaze(nullptr);
    world.Step();
    long back = GazeAt("/Item");
    world.Step(98);
    EXPECT_EQ(Counter().Count(), 0u) << "counted again from 1";
    world.Step();
    ASSERT_EQ(Counter().Count(), 1u);
    EXPECT_EQ(Counter().frames[0], back + 99);

    Load(false);
    Pointer::Touch().Tap(Obj("/Item"));
    EXPECT_EQ(Counter().Count(), 1u) << "3D mode: a tap fires at once";
}

TEST_F(GazeControlsTest, ProgressBarOffsetsAndItsAbsence) {
    // Has to stay ahead of Load, the only point in this test at which no bar exists.
    VRProgressBar::SetProgressBar(50.0f);  // no bar yet: ignored
    Load(true);
    EXPECT_EQ(bar()->orgTextureOffset, glm::vec2(0.3f, 0.25f));
    VRProgressBar::SetProgressBar(100.0f);
    EXPECT_TRUE(BarShown());
    EXPECT_FLOAT_EQ(BarOffset(), 0.54f);
    // Zero hides the bar and puts the offset at the empty position of 0.15, not back at the 0.3
    // the scene gave it.
    VRProgressBar::SetProgressBar(0.0f);
    EXPECT_FALSE(BarShown());
    EXPECT_FLOAT_EQ(BarOffset(), 0.15f);
    EXPECT_GE(world.FrameOf("material.offset"), 0) << "offset changes are on the trace";
}

TEST(VRCanvasTest, RidesOneUnitBeforeTheCameraAndShowsItsSliderOnlyWhileNotZero) {
    W world;
    world.Load(
        "Wooden",
        {vrtest::Head(),
         {{"name", "VRCanvas"},
          {"position", {4, 4, 4}},
          {"components",
           {{{"type", "Canvas"}}, {{"type", "VR_Canvas"}, {"ProgressBar", "/VRCanvas/Bar"}}}},
          {"children", {{{"name", "Bar"}, {"components", {{{"type", "Slider"}}}}}}}}});
    world.Step();
    SceneObject* canvas = SceneObject::Find("VRCanvas");
    // The canvas was loaded as a root object at 4, 4, 4. It has to end up under the head, with a
    // local position that no longer depends on where it was placed.
    ASSERT_EQ(canvas->Parent(), SceneObject::Find("Head"));
    EXPECT_EQ(canvas->LocalPosition(), glm::vec3(0, 0, 1));
    // The canvas has moved under the head, so the path the scene used for the slider no longer
    // fits.
    SceneObject* slider = SceneObject::FindByPath("Bar");
    EXPECT_FALSE(slider->ActiveSelf());
    // This bar takes a fraction that reaches the slider unchanged, whereas VRProgressBar counts
    // from 0 to 100.
    Quillon::VR::VR_Canvas::SetProgressBar(0.5f);
    EXPECT_TRUE(slider->ActiveSelf());
    EXPECT_FLOAT_EQ(slider->GetComponent<Slider>()->Value(), 0.5f);
    Quillon::VR::VR_Canvas::SetProgressBar(0.0f);
    EXPECT_FALSE(slider->ActiveSelf());
}

}  // namespace
