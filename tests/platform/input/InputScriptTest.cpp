/*
 * Plays scripted input against a small scene and reads the outcome from the shared call log, the
 * world's trace and the engine's own state. The parse tests need no scene: a text becomes either a
 * list of actions or one error message. The fixture tests hand a script to the engine, run the
 * world to a chosen second and check what the pointer, stick, pause state or VR view did by then.
 * Script times count from the start of the run, not from the call that plays them, so a second
 * script in one test is given times from the point already reached.
 */
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/PointerRecorder.h"
#include "common/TestWorld.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Time.h"
#include "platform/movers/VirtualStick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;
using Calls = std::vector<std::string>;

namespace {

TEST(InputScriptParseTest, AMalformedScriptIsOneMessageNamingTheActionAndTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages count entries from 0. In the fourth case the first entry is good, so the bad time
    // of the second is reported as action 1.
    const Case cases[] = {
        {R"([{"at": 1, "gaze": "A"},)", "input.json:1:"},
        {R"({"at": 1})", "input.json: expected a list of actions"},
        {R"([{"gaze": "A"}])",
         "input.json: action 0: \"at\" (seconds since the run started) is missing"},
        {R"([{"at": 1, "tap": "A"}, {"at": -1, "tap": "A"}])",
         "action 1: \"at\" must be a number of seconds, 0 or more, got -1"},
        {R"([{"at": 1, "wave": true}])", "action 0: unknown key \"wave\""},
        {R"([{"at": 1}])", "action 0: no action"},
        {R"([{"at": 1, "gaze": "A", "tap": "A"}])", "action 0: one action per entry"},
        {R"([{"at": 1, "tap": null}])",
         "action 0: \"tap\" must be an object path or name, got null"},
        {R"([{"at": 1, "gaze": 3}])",
         "action 0: \"gaze\" must be an object path or name (or null), got 3"},
        {R"([{"at": 1, "head": {"pitch": "up"}}])",
         "action 0: \"head\" pitch must be a number of degrees"},
        {R"([{"at": 1, "head": {"tilt": 3}}])", "action 0: \"head\" has an unknown angle \"tilt\""},
        {R"([{"at": 1, "stick": [0, 2]}])",
         "action 0: \"stick\" must be [x, y] with each from -1 to 1, got a list"},
        {R"([{"at": 1, "stick": [0]}])", "action 0: \"stick\" must be [x, y]"},
        {R"([{"at": 1, "pause": 1}])", "action 0: \"pause\" must be true or false, got 1"},
        {R"([{"at": 1, "press": null}])",
         "action 0: \"press\" must be an object path or name, got null"},
        {R"([{"at": 1, "release": false}])", "action 0: \"release\" must be true, got false"},
        {R"([{"at": 1, "back": 1}])", "action 0: \"back\" must be true, got 1"},
        {R"([{"at": 1, "recenter": false}])", "action 0: \"recenter\" must be true, got false"},
        {R"([{"at": 1, "timeScale": -0.5}])",
         "action 0: \"timeScale\" must be a number, 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "input.json", error).has_value());
        // The expected text may stand anywhere in the error, because some cases give the file name
        // in front of the action and others leave it out.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Sorting must be stable: entries at 2, 1 and 2 seconds play as head, pause, resume. If the two at
// 2 seconds changed places, the application would end up paused instead of resumed.
TEST(InputScriptParseTest, ActionsPlayInTimeOrderAndAnUnreadableFileIsAnError) {
    std::string error;
    auto script = InputScript::Parse(
        R"([{"at": 2, "pause": true}, {"at": 1, "head": {"yaw": 30}}, {"at": 2, "pause": false}])",
        "in", error);
    ASSERT_TRUE(script) << error;
    const auto& a = script->Actions();
    ASSERT_EQ(a.size(), 3u);
    // Angles the script leaves out count as 0, here pitch and roll.
    EXPECT_EQ(a[0].Describe(), "head pitch 0 yaw 30 roll 0");
    EXPECT_EQ(a[1].Describe(), "pause");
    EXPECT_EQ(a[2].Describe(), "resume");
    // The index is the entry's place in the file and survives the sort, so traces and messages
    // point at what was written there.
    EXPECT_EQ(a[0].index, 1);

    EXPECT_FALSE(InputScript::Load("/nonexistent/input.json", error));
    EXPECT_EQ(error, "/nonexistent/input.json: cannot read the input file");
}

// Records the application's pauses.
class PauseWatcher : public Script {
  public:
    // Written through on each pause change, so it must point at a live log before the first one;
    // the fixture sets it as soon as the component is added.
    Calls* log = nullptr;
    void OnApplicationPause(bool paused) override { log->push_back(paused ? "paused" : "resumed"); }
};

// A 3D-mode scene: a canvas with the Play button, a stick, and a VR rig
// (camera, reticle, gaze raycaster) looking at a Sign, used once VR is on.
class InputScriptTest : public ::testing::Test {
  protected:
    InputScriptTest() {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        SceneObject* main = SceneObject::Create("Main", canvas);
        play = SceneObject::Create("Play", main);
        // The button's own callback is logged apart from the recorded pointer events, so a test
        // can tell "Play.onClick" from "Play.click" and check their order.
        play->AddComponent<Button>()->onClick.AddListener(
            [this] { log.push_back("Play.onClick"); });
        testutil::Record(play, log);
        stick = SceneObject::Create("Stick")->AddComponent<VirtualStick>();
        SceneObject* head = SceneObject::Create("Head");
        head->SetTag("MainCamera");
        head->AddComponent<Camera>();
        head->AddComponent<GazePhysicsRaycaster>();
        SceneObject::Create("Reticle", head)->AddComponent<GazeReticle>();
        SceneObject* sign = SceneObject::Create("Sign");
        sign->SetPosition({0, -2, 5});  // below the view until the head pitches down
        sign->AddComponent<BoxCollider>();
        testutil::Record(sign, log);
        SceneObject::Create("Watcher")->AddComponent<PauseWatcher>()->log = &log;
    }
    void Play(const std::string& json) {
        std::string error;
        auto script = InputScript::Parse(json, "input.json", error);
        // A failed assertion leaves this helper but not the calling test, which then runs on with
        // no script playing.
        ASSERT_TRUE(script) << error;
        // The parsed script is destroyed when this helper returns, so the actions still to come
        // must not depend on it.
        script->Play();
    }
    // Frame at which the action with file index `index` was traced as played.
    long PlayedAt(int index) {
        // Gives the first match. Indices start again at 0 in a second script, so after two calls
        // of Play this finds the earlier script's action.
        for (auto& e : world.trace.Named("input.action")) {
            if (e.fields["index"] == index) {
                return e.frame;
            }
        }
        return -1;
    }

    testutil::TestWorld world;  // 60 frames per second
    Calls log;
    SceneObject* play;
    VirtualStick* stick;
};

TEST_F(InputScriptTest, ThreeDModeActionsGoThroughTheTouchPointer) {
    Play(R"([{"at": 0.1, "gaze": "/Canvas/Main/Play"},
             {"at": 0.2, "tap": "Play"},
             {"at": 0.3, "gaze": "Nowhere"},
             {"at": 0.3, "gaze": null},
             {"at": 0.4, "stick": [0, 1]},
             {"at": 0.5, "timeScale": 0.5}])");
    // The play button is found by full path in the gaze and by bare name in the tap; both forms
    // have to reach the same object.
    world.RunUntil(0.6);
    // At 60 frames per second 0.1 s is frame 6, and 0.2 s is frame 12.
    EXPECT_EQ(PlayedAt(0), 6) << "the first frame at or after 0.1 s";
    EXPECT_EQ(PlayedAt(1), 12);
    // The gaze has already entered the button, so the tap adds no second enter. The two gaze
    // actions at 0.3 s give one exit between them.
    EXPECT_EQ(log, (Calls{"Play.enter", "Play.down", "Play.up", "Play.onClick", "Play.click",
                          "Play.exit"}));
    auto misses = world.trace.Named("input.miss");
    // A gaze at null is a deliberate look at nothing and not a miss; the unknown name alone is
    // traced as one.
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].fields, (nlohmann::json{{"target", "Nowhere"}}));
    EXPECT_EQ(stick->Axes(), glm::vec2(0, 1));
    EXPECT_FLOAT_EQ(Time::Scale(), 0.5f);
    EXPECT_EQ(InputScript::Pending(), 0u);
    auto played = world.trace.Named("input.action");
    // The action whose target was not found still counts as played, so all six are here.
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(played[1].fields,
              (nlohmann::json{{"index", 1}, {"at", 0.2}, {"action", "tap Play"}}));
}

TEST_F(InputScriptTest, APressIsHeldUntilTheReleaseAndClicksOnlyWhereItWentDown) {
    Play(R"([{"at": 0.1, "press": "Play"},
             {"at": 0.3, "release": true},
             {"at": 0.4, "press": "Play"},
             {"at": 0.5, "gaze": "Nowhere"},
             {"at": 0.5, "gaze": null},
             {"at": 0.6, "release": true}])");
    // Stops between the press at 0.1 s and the release at 0.3 s, to see the held state before any
    // click.
    world.RunUntil(0.2);
    EXPECT_EQ(log, (Calls{"Play.enter", "Play.down"}));
    EXPECT_TRUE(Pointer::Touch().IsPressed()) << "held between the press and the release";
    world.RunUntil(0.7);
    // The first release leaves the pointer on the button, so the second press logs a down without
    // a new enter. Leaving while held gives exit, begindrag and drag, and the last release gives
    // up and enddrag with no click.
    EXPECT_EQ(
        log, (Calls{"Play.enter", "Play.down", "Play.up", "Play.onClick", "Play.click", "Play.down",
                    "Play.exit", "Play.begindrag", "Play.drag", "Play.up", "Play.enddrag"}))
        << "moved off while held it is a drag, and the release no click";
    EXPECT_FALSE(Pointer::Touch().IsPressed());
    EXPECT_EQ(world.trace.Named("input.action")[1].fields["action"], "release");
}

TEST_F(InputScriptTest, WhilePausedOnlyPauseAndTimeScalePlay) {
    Play(R"([{"at": 0.1, "pause": true},
             {"at": 0.2, "tap": "Play"},
             {"at": 0.3, "timeScale": 0},
             {"at": 0.4, "pause": false}])");
    // The script's clock runs on through the pause; if it followed game time, the resume at 0.4 s
    // would never come due.
    world.RunUntil(0.5);
    // The tap at 0.2 s is dropped, not put off: no pointer event follows the resume.
    EXPECT_EQ(log, (Calls{"paused", "resumed"}));
    EXPECT_FALSE(world.Engine().ApplicationPaused());
    EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);
    // A skipped action is still traced, with the reason in an extra field.
    EXPECT_EQ(world.trace.Named("input.action")[1].fields["skipped"], "the application is paused");
    // Game time stops at the pause at 0.1 s. After the resume the time scale is already 0, so the
    // last 0.1 s of the run adds nothing either and the value can be compared this closely.
    EXPECT_NEAR(world.Engine().GetTime().time, 0.1, 1e-9) << "no game time passed while paused";
}

TEST_F(InputScriptTest, VRModeActionsGoThroughTheGazePointer) {
    VRSettings::LoadDeviceByName("cardboard");
    VRSettings::SetEnabled(true);
    // The sign is 2 below and 5 ahead, and atan(2 / 5) is 21.8 degrees, so positive pitch looks
    // down and this one points straight at it.
    Play(R"([{"at": 0.1, "head": {"pitch": 21.8}},
             {"at": 0.2, "head": {"pitch": 0}},
             {"at": 0.3, "tap": "Play"},
             {"at": 0.4, "stick": [1, 0]}])");
    world.RunUntil(0.5);
    // No "Play.exit" follows: the gaze stays on the button after the tap.
    EXPECT_EQ(log, (Calls{"Sign.enter", "Sign.exit", "Play.enter", "Play.down", "Play.up",
                          "Play.onClick", "Play.click"}))
        << "the head finds the sign, then the tap rests the gaze on the button";
    auto enters = world.trace.Named("pointer.enter");
    ASSERT_EQ(enters.size(), 2u);
    EXPECT_EQ(enters[1].fields["pointer"], "gaze");
    EXPECT_EQ(stick->Axes(), glm::vec2(1, 0)) << "the stick does not care about the mode";

    // Without a virtual stick the sideways push turns the view: snap turns by
    // default, one per push past half way; then the head's direction is made
    // forward again by a recenter.
    stick->SetEnabled(false);
    // A turn needs the stick back at the centre first. The push at 0.6 turns right, 0.9 at 0.65 is
    // the same push, and after each return to 0 the pushes at 0.75 and 0.85 turn left and right.
    // That makes three turns and a net 30 degrees right.
    Play(R"([{"at": 0.6, "stick": [1, 0]}, {"at": 0.65, "stick": [0.9, 0]},
             {"at": 0.7, "stick": [0, 0]}, {"at": 0.75, "stick": [-1, 0]},
             {"at": 0.8, "stick": [0, 0]}, {"at": 0.85, "stick": [1, 0]},
             {"at": 0.9, "head": {"yaw": 50}}, {"at": 0.95, "recenter": true}])");
    world.RunUntil(1.0);
    // A stick action with no virtual stick to drive is not a miss, since the view takes it.
    EXPECT_TRUE(world.trace.Named("input.miss").empty());
    EXPECT_EQ(world.trace.Named("vr.turn").size(), 3u);
    EXPECT_FLOAT_EQ(VRInput::ViewYawOffset(), 30.0f - 50.0f)
        << "one turn right kept, head's 50 taken away";
    ASSERT_EQ(world.trace.Named("vr.recenter").size(), 1u);
    // The offset of -20 and the head's yaw of 50 add up to 30.
    EXPECT_FLOAT_EQ(Camera::Main()->Owner().LocalEulerAngles().y, 30.0f)
        << "the view looks where the turns left it";

    PreferenceStore::Current().SetInt("PrefSnapTurn", 0);
    // The earlier turns and the recenter left an offset, so the smooth turn is measured as a
    // change from here.
    const float before = VRInput::ViewYawOffset();
    Play(R"([{"at": 1.0, "stick": [1, 0]}, {"at": 1.5, "stick": [0, 0]}])");
    world.RunUntil(1.6);
    EXPECT_NEAR(VRInput::ViewYawOffset() - before, VRInput::kSmoothDegreesPerSecond * 0.5f, 2.0f)
        << "smooth turning: a full push for half a second";
}

TEST_F(InputScriptTest, HoldingTheViewersButtonTwoSecondsRecenters) {
    VRSettings::LoadDeviceByName("cardboard");
    VRSettings::SetEnabled(true);
    // The head is turned by 40 degrees so that a recenter has something to undo.
    Play(R"([{"at": 0.1, "head": {"yaw": 40}}, {"at": 0.2, "press": "Sign"},
             {"at": 1.9, "release": true}, {"at": 2.0, "press": "Sign"},
             {"at": 4.5, "release": true}])");
    // The second press went down at 2.0 s, so at 3.9 s it is just short of the two seconds.
    world.RunUntil(3.9);
    EXPECT_TRUE(world.trace.Named("vr.recenter").empty())
        << "1.7 s and 1.9 s are not held long enough";
    // Counts the log afresh at each call, so the same lambda serves before and after the long
    // hold.
    const auto clicks = [&] { return std::count(log.begin(), log.end(), "Sign.click"); };
    EXPECT_EQ(clicks(), 1) << "the short hold is a click";
    world.RunUntil(4.6);
    // The recenter is due at 4.0 s, while the button is still down; the release follows at 4.5 s.
    ASSERT_EQ(world.trace.Named("vr.recenter").size(), 1u);
    EXPECT_FLOAT_EQ(VRInput::ViewYawOffset(), -40.0f);
    EXPECT_EQ(clicks(), 1) << "the hold that recentred clicks nothing";
}

}  // namespace
