/*
 * Runs animators frame by frame on small controllers written as JSON and checks states,
 * parameters, hooks, root motion, events and error messages. In the fixture's tests Controller
 * parses the text, Make puts it on a new object, and world.Step moves the simulated clock, so
 * expected results can be worked out in frames of 1/60 s. Hooks write into one shared list, which
 * the fixture clears before each test. The plain tests at the end cover bad controller data, the
 * type registry and controllers named in scene files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateHookRegistration.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// One list for all hook instances, so the order of calls between different hooks can be compared.
// SetUp empties it, as calls from an earlier test would otherwise be counted too.
std::vector<std::string> gHookCalls;

// Writes every notification as "<label>.<what>:<state or machine>".
class RecordingHook : public AnimationStateHook {
  public:
    // Tells hooks apart in the shared list; controller data may replace the default.
    std::string label = "h";
    bool throwOnEnter = false;
    void OnEntered(Animator&, const StateInfo& s, int) override {
        gHookCalls.push_back(label + ".entered:" + std::string(s.Name()));
        // Thrown after the call is noted, so the list still shows that the hook was reached. The
        // text reappears in the log message that the failing-hook test expects.
        if (throwOnEnter) {
            throw std::runtime_error("no audio source");
        }
    }
    void OnUpdated(Animator&, const StateInfo& s, int) override {
        gHookCalls.push_back(label + ".updated:" + std::string(s.Name()));
    }
    void OnLeft(Animator&, const StateInfo& s, int) override {
        gHookCalls.push_back(label + ".left:" + std::string(s.Name()));
    }
    void OnRootMotionStep(Animator&, const StateInfo& s, int) override {
        gHookCalls.push_back(label + ".move:" + std::string(s.Name()));
    }
    void OnInverseKinematics(Animator&, const StateInfo& s, int) override {
        gHookCalls.push_back(label + ".ik:" + std::string(s.Name()));
    }
    void OnMachineEntered(Animator&, std::string_view m) override {
        gHookCalls.push_back(label + ".machineEntered:" + std::string(m));
    }
    void OnMachineLeft(Animator&, std::string_view m) override {
        gHookCalls.push_back(label + ".machineLeft:" + std::string(m));
    }
};
// Makes the hook usable by name in controller JSON and lets the data set these two fields. Their
// types are checked on parsing: a number for the label is one of the bad cases further down.
REGISTER_STATE_HOOK(RecordingHook, field("label", &RecordingHook::label),
                    field("throwOnEnter", &RecordingHook::throwOnEnter));

// Counts root-motion steps and applies them only while told to.
class RootMotionTaker : public Script {
  public:
    int steps = 0;
    bool apply = false;
    // Counts the step whether or not it applies it, so a test can tell being called from being
    // moved. The second call must add nothing; otherwise the distances in the root-motion test
    // would come out too long.
    void OnRootMotion() override {
        ++steps;
        if (apply) {
            GetComponent<Animator>()->ApplyRootMotionStep();
            GetComponent<Animator>()->ApplyRootMotionStep();  // once per step at most
        }
    }
};

// Notes the frames of the footfalls its animation calls.
class Stomps : public Script {
  public:
    // Pairs of frame number and the argument of the event, in the order of the calls.
    std::vector<std::pair<long, int>> heard;
    void Stomp(int foot) { heard.emplace_back(Time::FrameCount(), foot); }
};
// Animation events find their method by this registered name; an event naming a method that no
// script has only produces a log message.
REGISTER_SCRIPT(Stomps, method("Stomp", &Stomps::Stomp));

// Turns JSON text into a controller named "Test", the name that warnings quote. Bad controller
// data fails the test and returns null, but does not stop it; text that is not JSON at all makes
// the parser throw.
std::shared_ptr<const AnimatorController> Controller(const std::string& text) {
    std::string error;
    auto c = AnimatorController::Parse(nlohmann::json::parse(text), "Test", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Idle -> Walk on a bool, Walk -> Idle when it clears, Roar from any state on a trigger,
// Roar -> Idle at its end, Count on an int, Fast on a float.
const char* kDino = R"({
  "parameters": [
    {"name": "Roar", "type": "trigger"},
    {"name": "Walking", "type": "bool"},
    {"name": "Start", "type": "int", "default": 0},
    {"name": "Pace", "type": "float", "default": 1.0}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 2, "loop": true, "tags": ["Calm"],
     "transitions": [{"to": "Walk", "conditions": ["Walking"]},
                     {"to": "Count", "conditions": [{"parameter": "Start", "mode": "equals", "value": 3}]},
                     {"to": "Fast", "conditions": [{"parameter": "Pace", "mode": "greater", "value": 2.5}]}]},
    {"name": "Walk", "length": 1, "loop": true, "tags": ["Run", "Move"],
     "transitions": [{"to": "Idle", "conditions": ["!Walking"]}]},
    {"name": "Roar", "length": 1.5, "hooks": [{"type": "RecordingHook", "label": "roar"}],
     "transitions": [{"to": "Idle", "exitTime": 1.0}]},
    {"name": "Count", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Start", "mode": "notEqual", "value": 3}]}]},
    {"name": "Fast", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Pace", "mode": "less", "value": 2.5}]}]}
  ],
  "anyState": [{"to": "Roar", "conditions": ["Roar"], "canTransitionToSelf": false}]
})";

// Gives each test its own world and an empty list of hook calls.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override { gHookCalls.clear(); }

    // An object with an animator on `controller`, active from the next line on.
    Animator* Make(std::shared_ptr<const AnimatorController> controller,
                   const char* name = "Dino") {
        SceneObject* o = SceneObject::Create(name);
        // Inactive while it is put together, so the animator first becomes active with its
        // controller already in place.
        o->SetActive(false);
        auto* a = o->AddComponent<Animator>();
        a->controller = std::move(controller);
        o->SetActive(true);
        return a;
    }

    testutil::TestWorld world;
};

TEST_F(AnimatorTest, ParametersDriveTransitionsOfEveryKind) {
    Animator* a = Make(Controller(kDino));
    world.Step();
    ASSERT_TRUE(a->CurrentState().HasName("Idle"));
    EXPECT_TRUE(a->CurrentState().HasTag("Calm"));

    // One round trip from Idle: `go` makes the condition true, `back` makes the opposite one true,
    // and `state` is where the animator should be in between.
    struct Case {
        const char* what;
        std::function<void()> go, back;
        const char* state;
    };
    // Each case ends in Idle, where the next one has to start. For the float, 3.0 is above the
    // threshold of 2.5 and 2.0 is below it.
    std::vector<Case> cases = {
        {"bool if / ifNot", [&] { a->SetBool("Walking", true); },
         [&] { a->SetBool("Walking", false); }, "Walk"},
        {"int equals / notEqual", [&] { a->SetInt("Start", 3); }, [&] { a->SetInt("Start", 4); },
         "Count"},
        {"float greater / less", [&] { a->SetFloat("Pace", 3.0f); },
         [&] { a->SetFloat("Pace", 2.0f); }, "Fast"},
    };
    for (auto& c : cases) {
        c.go();
        world.Step();
        EXPECT_TRUE(a->CurrentState().HasName(c.state)) << c.what;
        // Bools, ints and floats are not used up by a transition as triggers are, so the state
        // must stay until the value changes.
        world.Step(3);
        EXPECT_TRUE(a->CurrentState().HasName(c.state)) << c.what << ": the state holds";
        c.back();
        world.Step();
        EXPECT_TRUE(a->CurrentState().HasName("Idle")) << c.what << ": and back";
    }
    // An int below the threshold of "equals" does not count.
    a->SetInt("Start", 2);
    world.Step();
    EXPECT_TRUE(a->CurrentState().HasName("Idle"));
    EXPECT_EQ(a->GetInt("Start"), 2);
    // Left at 2.0 by the last case; later steps do not put the default of 1.0 back.
    EXPECT_FLOAT_EQ(a->GetFloat("Pace"), 2.0f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesItAndOtherwiseStays) {
    Animator* a = Make(Controller(kDino));
    world.Step();
    a->SetTrigger("Roar");
    EXPECT_TRUE(a->IsTriggerSet("Roar"));
    world.Step();
    EXPECT_TRUE(a->CurrentState().HasName("Roar")) << "set in the frame, taken in the same frame";
    EXPECT_FALSE(a->IsTriggerSet("Roar")) << "consumed";

    // While in Roar the any-state transition may not re-enter Roar: the trigger waits.
    a->SetTrigger("Roar");
    // Ten frames are about 0.17 s, well short of the 1.5 s that Roar lasts, so the state cannot
    // have ended yet.
    world.Step(10);
    EXPECT_TRUE(a->IsTriggerSet("Roar"));
    EXPECT_TRUE(a->CurrentState().HasName("Roar"));
    // Roar ends at its exit time (1.5 s) and goes to Idle, where the waiting trigger fires at once.
    world.RunUntil(world.Now() + 1.5);
    EXPECT_TRUE(a->CurrentState().HasName("Roar"));
    EXPECT_FALSE(a->IsTriggerSet("Roar"));
    // The state's name is the same before and after, so only the second entry proves that Roar
    // ended and was entered anew.
    EXPECT_EQ(std::count(gHookCalls.begin(), gHookCalls.end(), "roar.entered:Roar"), 2);

    // Set and reset without a step in between, so no transition can have used the trigger.
    a->SetTrigger("Roar");
    a->ResetTrigger("Roar");
    EXPECT_FALSE(a->IsTriggerSet("Roar"));
}

TEST_F(AnimatorTest, ExitTimeFollowsNormalisedTimeAndSpeed) {
    auto c = Controller(R"({
      "states": [
        {"name": "A", "length": 1, "transitions": [{"to": "B", "exitTime": 0.5}]},
        {"name": "B", "length": 1, "loop": true, "transitions": [{"to": "C", "exitTime": 0.75, "conditions": ["Go"]}]},
        {"name": "C"}
      ],
      "parameters": [{"name": "Go", "type": "bool"}]
    })");
    // At 60 fps a state entered in frame N advances 1/60 s per frame from N + 1.
    testutil::TestWorld* w = &world;
    Animator* a = Make(c);
    w->Step();  // frame 1: A entered at 0
    w->Step(4);
    EXPECT_TRUE(a->CurrentState().HasName("A"));
    // The entry frame does not advance the state: after five frames in all it stands at 4/60,
    // about 0.067.
    EXPECT_NEAR(a->CurrentState().normalizedTime, 4 / 60.0, 1e-5);
    // With a length of 1 s, 4 + 26 = 30 frames give 30/60 = 0.5, exactly the exit time, and the
    // transition is taken in that same frame.
    w->Step(26);  // 30 frames after entry: 0.5
    EXPECT_TRUE(a->CurrentState().HasName("B"));

    // In a looping state the exit time is a fraction of each pass: a
    // condition that comes true past it fires at once.
    w->Step(50);  // B at 50/60 = 0.833
    // The exit time of 0.75 went by while Go was still false, so B has stayed. One more frame
    // brings it to 51/60 = 0.85, and the transition must not wait for the next pass.
    a->SetBool("Go", true);
    w->Step();
    EXPECT_TRUE(a->CurrentState().HasName("C")) << "0.85 is past 0.75 in this pass";

    // Twice the speed reaches the exit time in half the frames.
    Animator* fast = Make(c, "Fast");
    // Speed belongs to the animator and not to the controller, which both objects share.
    fast->speed = 2.0f;
    // One frame enters A, then 15 frames at 2/60 each make 0.5.
    w->Step(16);
    EXPECT_TRUE(fast->CurrentState().HasName("B"));
}

TEST_F(AnimatorTest, LoopingExitTimeHoldsTheTransitionUntilTheFractionOfThePass) {
    auto c = Controller(R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "states": [
        {"name": "B", "length": 1, "loop": true, "transitions": [{"to": "C", "exitTime": 0.25, "conditions": ["Go"]}]},
        {"name": "C"}
      ]
    })");
    Animator* a = Make(c);
    world.Step(1 + 12);  // 0.2 into the first pass
    // Go is true from 12/60 = 0.2 on, but the transition has to wait for 0.25, which is reached at
    // 15/60. The checks at 14/60 and 17/60 lie on either side of it.
    a->SetBool("Go", true);
    world.Step(2);  // 0.233: not yet
    EXPECT_TRUE(a->CurrentState().HasName("B"));
    world.Step(3);  // 0.283
    EXPECT_TRUE(a->CurrentState().HasName("C"));
}

// Uses a state outside a sub-machine and one inside it, both with hooks, and compares the full
// list of calls over four frames. An extra, missing or swapped call fails the test.
TEST_F(AnimatorTest, HooksHearEveryNotificationInOrder) {
    auto c = Controller(R"({
      "parameters": [{"name": "Next", "type": "trigger"}],
      "ikPass": true,
      "machines": [{"name": "Move", "defaultState": "Walk", "hooks": [{"type": "RecordingHook", "label": "move"}]}],
      "states": [
        {"name": "Idle", "hooks": [{"type": "RecordingHook", "label": "idle"}],
         "transitions": [{"to": "Move", "conditions": ["Next"]}]},
        {"name": "Walk", "machine": "Move", "hooks": [{"type": "RecordingHook", "label": "walk"}],
         "transitions": [{"to": "Idle", "conditions": ["Next"]}]}
      ]
    })");
    Animator* a = Make(c);
    world.Step();
    world.Step();
    // The same trigger leads both into and out of the sub-machine. Each transition consumes it, so
    // it has to be set again for the way back.
    a->SetTrigger("Next");
    world.Step();
    a->SetTrigger("Next");
    world.Step();
    // A state's own hook is called before that of its machine. The machine is entered before its
    // state and left after it. A frame with a transition has no update call, neither for the state
    // left nor for the one entered.
    std::vector<std::string> want = {
        // frame 1: the default state entered; root-motion step; IK pass
        "idle.entered:Idle", "idle.move:Idle", "idle.ik:Idle",
        // frame 2: it stays
        "idle.updated:Idle", "idle.move:Idle", "idle.ik:Idle",
        // frame 3: into the sub-machine, whose default state is Walk
        "idle.left:Idle", "move.machineEntered:Move", "walk.entered:Walk", "move.entered:Walk",
        "walk.move:Walk", "move.move:Walk", "walk.ik:Walk", "move.ik:Walk",
        // frame 4: out of it
        "walk.left:Walk", "move.left:Walk", "move.machineLeft:Move", "idle.entered:Idle",
        "idle.move:Idle", "idle.ik:Idle"};
    EXPECT_EQ(gHookCalls, want);
}

// Two animators on one controller must not share hook objects, or data kept in a hook for one
// would show up in the other.
TEST_F(AnimatorTest, HooksAreMadePerAnimatorWithTheirDataFields) {
    auto c = Controller(
        R"({"states": [{"name": "S", "hooks": [{"type": "RecordingHook", "label": "fromData"}]}]})");
    Animator* a = Make(c, "A");
    Animator* b = Make(c, "B");
    // No step has run yet: the hooks exist as soon as the animator is active.
    ASSERT_TRUE(a->GetHook<RecordingHook>() && b->GetHook<RecordingHook>());
    EXPECT_NE(a->GetHook<RecordingHook>(), b->GetHook<RecordingHook>());
    EXPECT_EQ(a->GetHook<RecordingHook>()->label, "fromData");
    EXPECT_EQ(a->GetHook<RecordingHook>()->TypeName(), "RecordingHook");
}

// The first hook throws on entry. The second hook of the same state must still be called, and the
// state must still reach its exit.
TEST_F(AnimatorTest, AFailingHookIsLoggedAndTheAnimationGoesOn) {
    auto c = Controller(R"({
      "states": [{"name": "S", "hooks": [{"type": "RecordingHook", "throwOnEnter": true},
                                         {"type": "RecordingHook", "label": "second"}],
                  "transitions": [{"to": "T", "exitTime": 0.1}]}, {"name": "T"}]})");
    Animator* a = Make(c);
    world.Step(10);
    // The message names the hook type, the state, the object's path and the text of the exception.
    EXPECT_TRUE(world.log.Contains(
        "state hook RecordingHook of state \"S\" on /Dino failed: no audio source"));
    EXPECT_NE(std::find(gHookCalls.begin(), gHookCalls.end(), "second.entered:S"),
              gHookCalls.end());
    EXPECT_TRUE(a->CurrentState().HasName("T"));
}

// Goes through three phases: motion offered but not applied, applied by the script, and applied by
// the animator itself.
TEST_F(AnimatorTest, RootMotionReachesScriptsEveryStepAndMovesWhenApplied) {
    auto c = Controller(R"({"states": [{"name": "Walk", "loop": true,
        "rootMotion": {"velocity": [0, 0, 2], "angularVelocity": [0, 90, 0]}}]})");
    Animator* a = Make(c);
    a->Owner().SetEulerAngles({0, 90, 0});  // facing +x
    // Added after the animator is already active, and still called from the first step on.
    auto* taker = a->Owner().AddComponent<RootMotionTaker>();
    world.Step(61);  // entered in frame 1, then 60 frames = 1 s
    EXPECT_EQ(taker->steps, 61) << "every step, with applyRootMotion off";
    EXPECT_NEAR(glm::length(a->Owner().Position()), 0.0f, 1e-5f) << "nobody applied it";

    taker->apply = true;
    world.Step(30);
    // Half a second at 2 m/s while turning 45 degrees about y from facing +x:
    // an arc of 1 m, whose chord is 0.974 m.
    EXPECT_NEAR(glm::length(a->Owner().Position()), 0.974f, 0.01f);
    // The heading is 90 + 45 = 135 degrees, whose sine and cosine give x and z. The 90 degrees
    // offered in the first second were never applied; with them the heading would be 225 degrees
    // and x negative.
    EXPECT_NEAR(a->Owner().Forward().x, 0.7071f, 0.01f);
    EXPECT_NEAR(a->Owner().Forward().z, -0.7071f, 0.01f);

    // The script is still called but no longer applies the motion, which leaves it to the
    // animator's own flag.
    taker->apply = false;
    a->applyRootMotion = true;
    glm::vec3 before = a->Owner().Position();
    world.Step();
    // One frame at 2 m/s is 2/60, about 0.033 m. Twice that would mean the step was applied twice.
    EXPECT_NEAR(glm::length(a->Owner().Position() - before), 2.0f / 60.0f, 1e-4f)
        << "the animator applies it itself when nobody did";
    EXPECT_NEAR(glm::length(a->DeltaPosition()), 2.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, StateEventsCallScriptMethodsOnEveryPass) {
    auto c = Controller(R"({"parameters": [{"name": "Stop", "type": "trigger"}],
      "states": [{"name": "Walk", "length": 1, "loop": true,
                  "events": [{"time": 0, "method": "Stomp", "arg": 0}, {"time": 0.5, "method": "Stomp", "arg": 1}],
                  "transitions": [{"to": "Stand", "conditions": ["Stop"]}]},
                 {"name": "Stand", "events": [{"time": 0.25, "method": "Sit"}]}]})");
    Animator* a = Make(c);
    auto* stomps = a->Owner().AddComponent<Stomps>();
    world.Step(61);
    using Heard = std::vector<std::pair<long, int>>;
    // An event at time 0 fires in the entry frame and again when the loop starts over. Half a
    // second is 30 frames, so the footfalls come in frames 1, 31 and 61.
    EXPECT_EQ(stomps->heard, (Heard{{1, 0}, {31, 1}, {61, 0}}));
    a->SetTrigger("Stop");
    // The event of Stand is due 0.25 s, or 15 frames, after the state is entered, so 30 frames are
    // enough to reach it.
    world.Step(30);
    EXPECT_TRUE(
        world.log.Contains("state \"Stand\" event at 0.250000 s: no script of /Dino has a "
                           "method \"Sit\""));
}

TEST_F(AnimatorTest, EnablingStartsAgainInTheDefaultStateAndKeepsParameters) {
    Animator* a = Make(Controller(kDino));
    world.Step();
    a->SetBool("Walking", true);
    world.Step();
    ASSERT_TRUE(a->CurrentState().HasName("Walk"));
    // Switching off and on without a step between them restarts the state machine but keeps the
    // parameter values.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->CurrentState().HasName("Idle")) << "known at once, before any step";
    // Idle's length from the controller, so the state's data is there as well as its name.
    EXPECT_FLOAT_EQ(a->CurrentState().length, 2.0f);
    EXPECT_TRUE(a->GetBool("Walking"));
    // Walking is still true, so the first step leaves Idle again.
    world.Step();
    EXPECT_TRUE(a->CurrentState().HasName("Walk"));
}

TEST_F(AnimatorTest, PlayJumpsAtTheNextStep) {
    Animator* a = Make(Controller(kDino));
    world.Step();
    // Only requests the jump: the current state stays Idle until the next step.
    a->Play("Roar", 0, 0.5f);
    EXPECT_TRUE(a->CurrentState().HasName("Idle"));
    world.Step();
    EXPECT_TRUE(a->CurrentState().HasName("Roar"));
    // The frame of the jump does not advance the state, so the time is exactly the one asked for.
    // It is a fraction of the length: 0.5 of Roar's 1.5 s.
    EXPECT_FLOAT_EQ(a->CurrentState().normalizedTime, 0.5f);
    // An unknown state name is reported at once, without a step.
    a->Play("Nowhere");
    EXPECT_TRUE(world.log.Contains("has no state named \"Nowhere\""));
}

TEST_F(AnimatorTest, TraceShowsTriggersParameterChangesAndStates) {
    Animator* a = Make(Controller(kDino));
    world.Step();
    a->SetBool("Walking", true);
    a->SetBool("Walking", true);  // no change, no event
    // Set in the same frame as Walking, so the next step finds two transitions it could take from
    // Idle.
    a->SetTrigger("Roar");
    world.Step();
    auto params = world.trace.Named("animator.param");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].fields,
              (nlohmann::json{{"path", "/Dino"}, {"name", "Walking"}, {"value", true}}));
    auto triggers = world.trace.Named("animator.trigger");
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].fields, (nlohmann::json{{"path", "/Dino"}, {"trigger", "Roar"}}));
    // The list starts with the entry of the default state in the first frame.
    std::vector<std::string> states;
    for (auto& e : world.trace.Named("animator.state")) {
        states.push_back(e.fields["state"]);
    }
    // Any-state transitions come first: Roar wins over Walk.
    EXPECT_EQ(states, (std::vector<std::string>{"Idle", "Roar"}));
}

TEST_F(AnimatorTest, WrongParameterNamesAndTypesAreWarnings) {
    Animator* a = Make(Controller(kDino));
    a->SetTrigger("Rawr");
    // The name exists but with another type; the warning gives both the real type and the one
    // asked for.
    a->SetBool("Roar", true);
    // Reading with the wrong type yields 0 besides the warning, so the caller goes on with a
    // usable value.
    EXPECT_EQ(a->GetInt("Walking"), 0);
    EXPECT_TRUE(world.log.Contains(
        "the animator of /Dino has no parameter named \"Rawr\" (controller \"Test\")"));
    EXPECT_TRUE(world.log.Contains(
        "parameter \"Roar\" of the animator of /Dino is of type trigger, not bool"));
    EXPECT_TRUE(world.log.Contains(
        "parameter \"Walking\" of the animator of /Dino is of type bool, not int"));
}

// Each text is valid JSON with one mistake in it. Parse has to return null and name the place,
// with indices from 0: parameters[1] is the second parameter.
TEST(AnimatorControllerTest, BadDataIsOneMessageSayingWhere) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The misspelt key "lenght" is part of its case. Spelt correctly, the data would be valid and
    // the test would fail.
    const Case cases[] = {
        {R"({"states": []})", "states: a layer has at least one state"},
        {R"({"states": [{"name": "A", "lenght": 2}]})", "states[0].lenght: unknown key"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
         "states[0].transitions[0].to: no state or sub-machine named \"B\""},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "states[0].transitions[0]: a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": ["Nope"]}]}]})",
         "states[0].transitions[0].conditions[0]: no parameter named \"Nope\""},
        {R"({"parameters": [{"name": "N", "type": "int"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "N", "mode": "if"}]}]}]})",
         "mode \"if\" does not apply to the int \"N\""},
        {R"({"parameters": [{"name": "F", "type": "float"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "equals", "value": 1}]}]}]})",
         "mode \"equals\" does not apply to the float \"F\""},
        {R"({"states": [{"name": "A", "hooks": [{"type": "NoSuchHook"}]}]})",
         "states[0].hooks[0].type: unknown state hook type \"NoSuchHook\""},
        {R"({"states": [{"name": "A", "hooks": [{"type": "RecordingHook", "label": 3}]}]})",
         "states[0].hooks[0].label: expected a text, got 3"},
        {R"({"states": [{"name": "A", "machine": "M"}]})",
         "states[0].machine: no sub-machine named \"M\""},
        {R"({"defaultState": "Z", "states": [{"name": "A"}]})",
         "defaultState: no state named \"Z\""},
        {R"({"parameters": [{"name": "T", "type": "trigger"}, {"name": "T", "type": "bool"}], "states": [{"name": "A"}]})",
         "parameters[1].name: a second parameter named \"T\""},
    };
    for (auto& c : cases) {
        std::string error;
        auto controller = AnimatorController::Parse(nlohmann::json::parse(c.json), "Bad", error);
        EXPECT_FALSE(controller) << c.json;
        // Compares only a part of the error, so Parse may add text around the expected message.
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

// State hooks live in the engine's one registry of types: a second type under a name already
// taken, of either kind, is refused with an error and the first keeps the name.
TEST(StateHookRegistryTest, ASecondTypeUnderATakenNameIsRefusedWhateverItsKind) {
    testutil::TestWorld world;
    // Tries the taken name once as the same kind and once as the other kind; the two give
    // different messages.
    for (TypeKind kind : {TypeKind::StateHook, TypeKind::Component}) {
        TypeInfo again;
        again.name = "RecordingHook";
        again.kind = kind;
        // A type that is already registered under its own name, so a refused entry that had been
        // stored anyway would show in the lookups below.
        again.type = typeid(Stomps);
        Registry::Add(std::move(again));
    }
    EXPECT_TRUE(world.log.Contains("state hook type \"RecordingHook\" is registered twice"));
    EXPECT_TRUE(world.log.Contains(
        "component type \"RecordingHook\" is registered twice (already as a state hook type)"));
    const TypeInfo* hook = Registry::Find("RecordingHook", TypeKind::StateHook);
    ASSERT_TRUE(hook);
    // The name still leads to the first type, not to the one offered later.
    EXPECT_EQ(hook->type, std::type_index(typeid(RecordingHook)));
    EXPECT_EQ(Registry::Find("RecordingHook"), nullptr) << "not a component";
    EXPECT_EQ(Registry::Find(typeid(Stomps))->name, "Stomps") << "the refused ones left no trace";
    std::string error;
    // This overload explains a failed lookup: a name known under another kind is told apart from
    // an unknown one.
    EXPECT_EQ(Registry::Find("Stomps", TypeKind::StateHook, error), nullptr);
    EXPECT_EQ(error, "\"Stomps\" is a component type, not a state hook type");
}

// A scene names its controller by file name. The first half loads an existing one, the second
// checks the message for one that does not exist.
TEST(AnimatorControllerFieldTest, SceneDataNamesControllersByFile) {
    testutil::TestWorld world;
    Scene scene("S", -1);
    std::vector<SceneProblem> problems;
    auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Animator", "controller": "MenuCanvas", "speed": 1.5}]}]})");
    ASSERT_TRUE(SceneFile::Instantiate(doc, "menu.json", scene, problems))
        << (problems.empty() ? "" : problems[0].ToString());
    auto* a = scene.FindRoot("Canvas")->GetComponent<Animator>();
    ASSERT_TRUE(a->controller);
    // The scene text does not mention this parameter, so finding it shows that the controller's
    // file was really read.
    EXPECT_TRUE(a->HasParameter("WybierajIn"));
    EXPECT_FLOAT_EQ(a->speed, 1.5f);

    auto bad = nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Animator", "controller": "NoSuchController"}]}]})");
    Scene other("S2", -1);
    EXPECT_FALSE(SceneFile::Instantiate(bad, "menu.json", other, problems));
    // Stops here when the list is empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(problems.empty());
    const std::string text = problems.back().ToString();
    // The message is checked in two parts: the place in the scene data here and the missing file
    // below. The folder in front of "animators" is left out of the comparison.
    EXPECT_NE(text.find("menu.json: /Canvas: Animator.controller: animator controller "
                        "\"NoSuchController\": "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("animators/NoSuchController.json: no such file"), std::string::npos)
        << text;
}

}  // namespace
