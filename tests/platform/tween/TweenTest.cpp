/*
 * Drives tweens through a simulated world at 60 frames per second and checks on which frame each
 * value arrives. A test creates objects, starts tweens on them, advances the world with Step, then
 * reads the object, the TweenProbe script or the world's trace and log. The expectations rest on
 * frame arithmetic: a tween made before the first step counts its time from frame 0, so one second
 * ends on frame 60, while one made in OnStart counts from frame 1. Landings are compared exactly,
 * because a tween must end on its target and not merely close to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"
#include "platform/render/Faded.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {

// The rotation as the engine stores it when told `q` (its own rule for when
// to normalise), so that "exactly there" compares like with like.
glm::quat Stored(const glm::quat& q) {
    SceneObject* scratch = SceneObject::Create("Scratch");
    scratch->SetLocalRotation(q);
    glm::quat stored = scratch->LocalRotation();
    // Destroyed at once, so the helper leaves no extra object in the world that the caller is
    // measuring.
    SceneObject::DestroyImmediate(scratch);
    return stored;
}


// A script the tweens call by name: it records each value and start.
class TweenProbe : public Script {
  public:
    // The frame is kept beside the value so that tests can check that calls come on consecutive
    // frames and stop on the right one.
    struct Call {
        long frame;
        float value;
    };
    std::vector<Call> values;
    std::vector<long> impacts;
    int completes = 0;
    std::function<void()> onStart;  // run before the first frame

    // A tween created from here delivers its first value on frame 1; one created in the test body
    // before stepping is already one frame into its run by then.
    void OnStart() override {
        if (onStart) {
            onStart();
        }
    }
    void fadeIN(float v) { values.push_back({Time::FrameCount(), v}); }
    void Done() { ++completes; }
    // The co_return makes this a coroutine, which is why it is registered with routine() where the
    // plain methods use method(). It finishes without waiting, so one entry in impacts stands for
    // one start.
    Routine Impact() {
        impacts.push_back(Time::FrameCount());
        co_return;
    }
};
// These strings are what the tweens look up: "fadeIN" as a value handler, "Done" as onComplete and
// "Impact" as onStart. A renamed entry still compiles and shows up as a failure when the tests
// run.
REGISTER_SCRIPT(TweenProbe, method("fadeIN", &TweenProbe::fadeIN),
                method("Done", &TweenProbe::Done), routine("Impact", &TweenProbe::Impact));

// A canvas-group-like opacity.
class GroupAlpha : public Component, public Faded {
  public:
    // Public so that the alphaTo case can read it directly. The tween cannot know this class,
    // which is local to the test, so its writes have to arrive through the Faded interface.
    float alpha = 1.0f;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// The fixture is built anew for each test, so frame counts start from zero and the trace holds the
// events of one test. The table test below does not use it, because it needs a new world for each
// row.
class TweenTest : public ::testing::Test {
  protected:
    testutil::TestWorld world;  // 60 frames per second
};

TEST(TweenKindsTest, EachWaitsItsDelayAndLandsExactlyOnItsTargetOnTheEndFrame) {
    // Made before frame 1 with a delay of 0.5 s and a duration of 1 s: it
    // begins on frame 30 (0.5 s) at its start value and lands on frame 90.
    using State = std::vector<float>;
    // The loop calls prepare, state, expected and start in that order. The expected state must be
    // taken before the tween starts, because moveBy and rotateBy aim at an offset from the
    // prepared object.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> prepare;
        std::function<void(SceneObject&, const TweenOptions&)> start;
        std::function<State(SceneObject&)> state;
        std::function<State(SceneObject&)> expected;  // from the prepared object
    };
    // Both helpers flatten a value into floats, so that a single exact vector comparison serves
    // positions, scales, rotations and colours alike.
    auto vec = [](const glm::vec3& v) { return State{v.x, v.y, v.z}; };
    auto quat = [](const glm::quat& q) { return State{q.w, q.x, q.y, q.z}; };
    const Case cases[] = {
        {"moveTo", [](SceneObject&) {},
         [](SceneObject& o, const TweenOptions& t) {
             Tween::MoveTo(&o, {1.5f, -2.25f, 3.1f}, t);
         },
         [&](SceneObject& o) { return vec(o.Position()); },
         [&](SceneObject&) {
             return vec({1.5f, -2.25f, 3.1f});
         }},
        {"moveBy",
         [](SceneObject& o) {
             o.SetPosition({0.1f, 0.2f, 0.3f});
         },
         [](SceneObject& o, const TweenOptions& t) {
             Tween::MoveBy(&o, {1, 1, 1}, t);
         },
         [&](SceneObject& o) { return vec(o.Position()); },
         [&](SceneObject& o) { return vec(o.Position() + glm::vec3(1, 1, 1)); }},
        {"scaleTo", [](SceneObject&) {},
         [](SceneObject& o, const TweenOptions& t) {
             Tween::ScaleTo(&o, {2, 0.5f, 1.1f}, t);
         },
         [&](SceneObject& o) { return vec(o.LocalScale()); },
         [&](SceneObject&) {
             return vec({2, 0.5f, 1.1f});
         }},
        {"rotateTo", [](SceneObject&) {},
         [](SceneObject& o, const TweenOptions& t) {
             Tween::RotateTo(&o, {0, 90, 0}, t);
         },
         [&](SceneObject& o) { return quat(o.Rotation()); },
         [&](SceneObject&) {
             return quat(Stored(EulerToQuat({0, 90, 0})));
         }},
        {"rotateBy",
         [](SceneObject& o) {
             o.SetLocalEulerAngles({0, 30, 0});
         },
         [](SceneObject& o, const TweenOptions& t) {
             Tween::RotateBy(&o, {0, 0, 90}, t);
         },
         [&](SceneObject& o) { return quat(o.LocalRotation()); },
         [&](SceneObject& o) {
             // The extra turn is multiplied on the right, which applies it about the object's own
             // axes after the 30 degree yaw. Swapping the factors would turn about the parent's
             // axes and give another quaternion.
             return quat(Stored(o.LocalRotation() * EulerToQuat({0, 0, 90})));
         }},
        {"colorTo", [](SceneObject& o) { o.AddComponent<MeshRenderer>(); },
         [](SceneObject& o, const TweenOptions& t) {
             Tween::ColorTo(&o, {0.2f, 0.4f, 0.6f, 0.8f}, t);
         },
         [&](SceneObject& o) {
             const Color c = o.GetComponent<Renderer>()->GetColor();
             return State{c.r, c.g, c.b, c.a};
         },
         [&](SceneObject&) {
             return State{0.2f, 0.4f, 0.6f, 0.8f};
         }},
        {"alphaTo", [](SceneObject& o) { o.AddComponent<GroupAlpha>(); },
         [](SceneObject& o, const TweenOptions& t) { Tween::AlphaTo(&o, 0.3f, t); },
         [&](SceneObject& o) { return State{o.GetComponent<GroupAlpha>()->alpha}; },
         [&](SceneObject&) { return State{0.3f}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row restarts the frame count, so the steps below reach the absolute
        // frames 30, 31, 89 and 90, and the trace holds this row's completion alone.
        testutil::TestWorld w;
        SceneObject* o = SceneObject::Create("Thing");
        c.prepare(*o);
        const State before = c.state(*o);
        const State expected = c.expected(*o);
        // InOutBack is still beyond the target on the frame before the end: at progress 59/60 the
        // eased value is slightly above 1. Landing exactly therefore takes a final write of the
        // target itself.
        c.start(*o, {.duration = 1, .delay = 0.5f, .easing = Ease::InOutBack});
        w.Step(30);
        EXPECT_EQ(c.state(*o), before) << "still waiting, then at its start value";
        w.Step();
        EXPECT_NE(c.state(*o), before) << "under way after the delay";
        w.Step(58);
        EXPECT_NE(c.state(*o), expected) << "not there one frame early";
        w.Step();
        EXPECT_EQ(c.state(*o), expected) << "exactly there on frame 90";
        EXPECT_EQ(Tween::Count(o), 0);
        w.Step(5);
        EXPECT_EQ(c.state(*o), expected) << "and stays";
        EXPECT_EQ(w.trace.Named("tween.complete").size(), 1u);
    }
}

TEST_F(TweenTest, ValueTweenCallsItsNamedHandlerEveryFrameWithTheEasedValue) {
    SceneObject* curtain = SceneObject::Create("Curtain");
    auto* probe = curtain->AddComponent<TweenProbe>();
    // Created inside OnStart, the tween has its zero point on frame 1. Two seconds are 120 frames,
    // so it ends on frame 121 and makes 121 calls, counting both ends.
    probe->onStart = [&] {
        Tween::Value(curtain, 0.0f, 1.0f, "fadeIN",
                     {.duration = 2, .easing = Ease::InExpo, .onComplete = "Done"});
    };
    // Four frames more than the tween needs, so that a call after its end would show in the count.
    world.Step(125);
    ASSERT_EQ(probe->values.size(), 121u) << "frames 1 to 121, one call each";
    EXPECT_EQ(probe->values.front().frame, 1);
    EXPECT_EQ(probe->values.front().value, 0.0f);
    EXPECT_EQ(probe->values.back().frame, 121);
    EXPECT_EQ(probe->values.back().value, 1.0f);
    // Index 60 is frame 61, which is 60 of 120 frames into the run, so progress is 0.5.
    EXPECT_NEAR(probe->values[60].value, 0.03125f, 1e-6f) << "half-way: 2^-5, a slow start";
    // No frame may be skipped or served twice, and the value may not fall, since InExpo rises over
    // its whole range.
    for (size_t i = 1; i < probe->values.size(); ++i) {
        EXPECT_EQ(probe->values[i].frame, probe->values[i - 1].frame + 1);
        EXPECT_GE(probe->values[i].value, probe->values[i - 1].value);
    }
    EXPECT_EQ(probe->completes, 1);

    auto start = world.trace.Named("tween.start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].fields["path"], "/Curtain");
    EXPECT_EQ(start[0].fields["kind"], "value");
    EXPECT_EQ(start[0].fields["duration"], 2.0);
    EXPECT_EQ(start[0].fields["delay"], 0.0);
    EXPECT_EQ(start[0].fields["easing"], "easeInExpo");
    EXPECT_EQ(start[0].fields["handler"], "fadeIN");

    // The probe registers no "fadeOUT", so the name cannot be resolved. The problem is reported in
    // the log, with the object's path, and not thrown at the caller.
    Tween::Value(curtain, 1.0f, 0.0f, "fadeOUT");
    world.Step();
    EXPECT_TRUE(
        world.log.Contains("no script of /Curtain has a method \"fadeOUT\" taking a float"));
}

TEST_F(TweenTest, PingPongGoesThereAndBackAndLoopStartsOverAtTheSamePace) {
    SceneObject* o = SceneObject::Create("Swing");
    auto* probe = o->AddComponent<TweenProbe>();
    // Returns the first value recorded on that frame. The fallback of -1 lies outside the 0 to 1
    // range of the tween, so a missing frame cannot pass for a real value in the checks that
    // follow.
    auto valueAt = [&](long frame) {
        for (const auto& c : probe->values) {
            if (c.frame == frame) {
                return c.value;
            }
        }
        ADD_FAILURE() << "no value on frame " << frame;
        return -1.0f;
    };
    // Made before frame 1: runs end on frames 60, 120, 180.
    Tween::Value(o, 0.0f, 1.0f, "fadeIN", {.loop = LoopType::PingPong, .loops = 3});
    world.Step(200);
    // Neither duration nor easing is given, and the checks pin the defaults to one second and a
    // linear curve: frame 90 is half-way through the second, backward run, hence 0.5. An odd
    // number of runs ends at the far value, 1.
    EXPECT_EQ(valueAt(60), 1.0f);
    EXPECT_NEAR(valueAt(90), 0.5f, 1e-5f);
    EXPECT_EQ(valueAt(120), 0.0f);
    EXPECT_EQ(valueAt(180), 1.0f);
    EXPECT_EQ(probe->values.back().frame, 180) << "three runs, then it ends";

    // A spin of one full turn a second, looping for ever.
    SceneObject* fan = SceneObject::Create("Fan");
    // Made after frame 200, so its time counts from there, and the steps below add up to 30, 45
    // and 660 frames. No loop count is given, which leaves it running until it is stopped.
    TweenHandle spin = Tween::RotateBy(fan, {0, 0, 360}, {.loop = LoopType::Loop});
    world.Step(30);
    EXPECT_NEAR(fan->LocalEulerAngles().z, 180.0f, 1e-3f) << "half a turn in half a second";
    world.Step(15);
    // The z part of a turn about z is the sine of half the angle: sin(135 degrees) = sqrt(0.5).
    // The absolute value is taken because a quaternion and its negative describe the same
    // rotation.
    EXPECT_NEAR(glm::abs(fan->LocalRotation().z), std::sqrt(0.5f), 1e-5f) << "270 degrees";
    // 660 frames are 11 seconds and so 11 full turns. Half of a whole number of turns has a cosine
    // of 1 or -1, which is why |w| is compared with 1.
    world.Step(615);
    EXPECT_TRUE(spin.IsRunning());
    EXPECT_NEAR(glm::abs(fan->LocalRotation().w), 1.0f, 1e-5f) << "whole turns after 11 s";
    spin.Stop();
    EXPECT_FALSE(spin.IsRunning());
}

TEST_F(TweenTest, ATweenWaitsWhileItsObjectIsInactiveAndEndsWithIt) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    // Two tweens on each object, with the name "grow" shared across both, let the stops below tell
    // selection by name from selection by object.
    TweenHandle move = Tween::MoveTo(a, {10, 0, 0}, {.duration = 5});
    Tween::ScaleTo(a, {2, 2, 2}, {.duration = 5, .name = "grow"});
    Tween::ScaleTo(b, {2, 2, 2}, {.duration = 5, .name = "grow"});
    Tween::RotateBy(b, {0, 90, 0}, {.duration = 5});
    world.Step(30);
    const float x = a->Position().x;
    a->SetActive(false);
    world.Step(30);
    a->SetActive(true);
    // Checked before another step, so the position is still the one from the inactive stretch. The
    // waiting tweens of A remain in the count of four.
    EXPECT_EQ(a->Position().x, x) << "inactive: the tween waited";
    EXPECT_EQ(Tween::Count(), 4);

    // Stopping by name reaches across objects and returns how many it ended. After the two "grow"
    // tweens go, B has just its rotation left, so stopping by object returns 1.
    EXPECT_EQ(Tween::Stop("grow"), 2);
    EXPECT_EQ(Tween::Stop(b), 1);
    // The move on A is the last tween left. Destroying its owner ends it by the next step, and the
    // handle may still be asked afterwards.
    SceneObject::Destroy(a);
    world.Step();
    EXPECT_FALSE(move.IsRunning());
    EXPECT_EQ(Tween::Count(), 0);
    world.Step(120);
    // Being stopped or losing the object is not a completion, so neither may raise the event.
    EXPECT_TRUE(world.trace.Named("tween.complete").empty()) << "nothing ended by itself";
}

TEST_F(TweenTest, AShakeJittersAboutItsOwnXAxisShrinkingAndEndsExactlyAtRest) {
    SceneObject* parent = SceneObject::Create("Rig");
    // The turned parent and the tilted rest pose keep the head's own x axis apart from the
    // parent's and the world's. A shake about a wrong axis would then show up in the y and z parts
    // checked below.
    parent->SetRotation(EulerToQuat({0, 45, 0}));
    SceneObject* head = SceneObject::Create("Head", parent);
    auto* probe = head->AddComponent<TweenProbe>();
    head->SetLocalEulerAngles({10, 20, 30});
    const glm::quat rest = head->LocalRotation();
    // Made before frame 1, delay 2 s: it runs from frame 120 to frame 180.
    Tween::ShakeRotation(head, {1.2f, 0, 0}, {.delay = 2, .onStart = "Impact"});
    world.Step(119);
    EXPECT_EQ(head->LocalRotation(), rest);
    EXPECT_TRUE(probe->impacts.empty());
    float largest = 0.0f;
    for (long frame = 120; frame < 180; ++frame) {
        // Stepping comes first, so the body sees the state of the frame that the loop variable
        // names, starting with 120.
        world.Step();
        // The turn from rest, about the object's own axes.
        const glm::quat offset = glm::inverse(rest) * head->LocalRotation();
        // For a turn about one axis the x part is the sine of half the angle, so doubling the
        // arcsine gives the angle back. The absolute value drops the direction of the jitter.
        const float degrees = glm::degrees(2.0f * std::asin(glm::abs(offset.x)));
        const float p = static_cast<float>(frame - 120) / 60.0f;
        // The allowed angle shrinks linearly over the one second run: 1.2 degrees on frame 120,
        // 0.6 on frame 150 and 0.02 on frame 179, plus a little slack for rounding.
        EXPECT_LE(degrees, 1.2f * (1.0f - p) + 1e-3f) << "frame " << frame;
        EXPECT_NEAR(offset.y, 0.0f, 1e-6f);
        EXPECT_NEAR(offset.z, 0.0f, 1e-6f);
        largest = std::max(largest, degrees);
    }
    // A shake that did nothing would satisfy the upper bounds above, so a lower bound on the
    // largest turn is needed as well.
    EXPECT_GT(largest, 0.3f) << "it did shake";
    EXPECT_EQ(probe->impacts, std::vector<long>{120}) << "the handler starts as the shake begins";
    world.Step();
    // Exactly what the engine keeps when told the rest rotation (its setter
    // normalises what it is given).
    SceneObject* reference = SceneObject::Create("Reference", parent);
    reference->SetLocalRotation(rest);
    EXPECT_EQ(head->LocalRotation(), reference->LocalRotation()) << "frame 180: exactly at rest";
    world.Step(30);
    EXPECT_EQ(head->LocalRotation(), reference->LocalRotation());
}

}  // namespace
