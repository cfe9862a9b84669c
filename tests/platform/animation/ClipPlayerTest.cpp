/*
 * Plays small keyframe clips, written as JSON in the tests, on scene objects and checks the
 * resulting pose, state time and clip events at exact frames. The fixture hands out players on
 * inactive objects, so a test can finish its setup before activation starts the clip. From then on
 * each step moves the clip by 1/60 s times its speed, which lets times be written as frame counts.
 * The last two tests leave playback aside and check how bad clip names and bad clip data are
 * reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"

using namespace platform;

namespace {

// Notes every clip event it hears as (frame, argument).
class EventCatcher : public Script {
  public:
    std::vector<std::pair<long, int>> heard;
    void Hit(int which) { heard.emplace_back(Time::FrameCount(), which); }
};
// Clip events give their method as text, so Hit has to be registered under that name for the
// player to find it.
REGISTER_SCRIPT(EventCatcher, method("Hit", &EventCatcher::Hit));

// Parses a clip or fails the test with the parser's message, returning null in that case. The name
// is what State and Play look the clip up by.
std::shared_ptr<const KeyframeClip> Clip(const std::string& text,
                                         const std::string& name = "Test") {
    std::string error;
    auto c = KeyframeClip::Parse(nlohmann::json::parse(text), name, error);
    EXPECT_TRUE(c) << error;
    return c;
}

// From x = 0 at 0 s to x = 1 at 1 s, turning from facing +z to facing +x.
const char* kSlide = R"({"length": 1, "wrapMode": "%s",
    "position": [[0, 0, 0, 0], [1, 1, 0, 0]], "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]})";

std::string Slide(const char* wrap) {
    char buffer[256];
    // snprintf cuts off what does not fit, and the cut text would no longer be valid JSON. Keep
    // the buffer larger than kSlide plus the longest wrap mode.
    std::snprintf(buffer, sizeof buffer, kSlide, wrap);
    return buffer;
}

class ClipPlayerTest : public ::testing::Test {
  protected:
    // An inactive object with a player of `clip`; the test activates it.
    ClipPlayer* Make(std::shared_ptr<const KeyframeClip> clip, const char* name = "Cart") {
        SceneObject* o = SceneObject::Create(name);
        // Has to come before the component is added: on an active object the player could start
        // before its clip is set.
        o->SetActive(false);
        auto* p = o->AddComponent<ClipPlayer>();
        p->clip = std::move(clip);
        return p;
    }
    testutil::TestWorld world;
};

TEST_F(ClipPlayerTest, StatesKeepTimeNormalisedTimeAndSpeed) {
    ClipPlayer* p = Make(Clip(
        R"({"length": 2, "wrapMode": "Loop", "position": [[0, 0, 0, 0], [2, 2, 0, 0]]})", "Ride"));
    p->Owner().SetActive(true);
    ClipState* s = p->State("Ride");
    ASSERT_TRUE(s);
    world.Step(60);
    // 60 frames are 1 s of a 2 s clip, so the normalised time is 0.5, and x, which runs from 0 to
    // 2, is 1.
    EXPECT_NEAR(s->Time(), 1.0f, 1e-5f);
    EXPECT_NEAR(s->NormalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(p->Owner().LocalPosition().x, 1.0f, 1e-4f);

    s->SetSpeed(0.5f);
    world.Step(60);
    // At half speed another 60 frames add just 0.5 s.
    EXPECT_NEAR(s->Time(), 1.5f, 1e-5f);
    s->SetTime(48.5f);  // as the train builder spaces its trains
    world.Step();
    // Time keeps counting over the passes and is not wrapped, while LocalTime is the place within
    // the pass: 48.5 s is 24 passes of 2 s plus 0.5 s.
    EXPECT_NEAR(s->Time(), 48.5f + 0.5f / 60.0f, 1e-4f);
    EXPECT_NEAR(s->LocalTime(), 0.5f + 0.5f / 60.0f, 1e-4f) << "48.5 s is a quarter into a pass";
    // A quarter of the 2 s length is 0.5 s, the value the state then holds at speed 0 while still
    // counting as playing.
    s->SetNormalizedTime(0.25f);
    s->SetSpeed(0.0f);
    world.Step(30);
    EXPECT_NEAR(s->Time(), 0.5f, 1e-6f) << "speed 0 holds";
    EXPECT_TRUE(p->IsPlaying());
}

TEST_F(ClipPlayerTest, WrapModesDecideWhatComesPastTheEnd) {
    struct Case {
        const char* wrap;
        float x;  // pose 1.25 s in
        bool playing;
    };
    // Once and ClampForever both rest on the end pose and differ only in whether the player still
    // counts as playing. Loop starts again, giving 1.25 - 1 = 0.25, and PingPong runs back, giving
    // 2 - 1.25 = 0.75.
    const Case cases[] = {
        {"Once", 1.0f, false},
        {"Loop", 0.25f, true},
        {"PingPong", 0.75f, true},
        {"ClampForever", 1.0f, true},
    };
    for (auto& c : cases) {
        ClipPlayer* p = Make(Clip(Slide(c.wrap), c.wrap), c.wrap);
        p->Owner().SetActive(true);
        world.Step(75);
        EXPECT_NEAR(p->Owner().LocalPosition().x, c.x, 1e-4f) << c.wrap;
        EXPECT_EQ(p->IsPlaying(), c.playing) << c.wrap;
        SceneObject::DestroyImmediate(&p->Owner());
    }
}

TEST_F(ClipPlayerTest, KeysInterpolateLinearlyAndRotationsSpherically) {
    ClipPlayer* p = Make(Clip(Slide("Once")));
    p->Owner().SetActive(true);
    world.Step(30);
    EXPECT_NEAR(p->Owner().LocalPosition().x, 0.5f, 1e-4f);
    glm::vec3 f = p->Owner().Forward();
    // Halfway through a turn of 90 degrees the object faces 45 degrees, and sin 45 = cos 45 =
    // 0.7071. Blending the two directions linearly would give 0.5 and 0.5 instead.
    EXPECT_NEAR(f.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(f.z, 0.7071f, 1e-3f);
    EXPECT_NEAR(glm::length(f), 1.0f, 1e-5f);
}

TEST_F(ClipPlayerTest, EventsCallScriptMethodsInTheFrameTheyArePassed) {
    ClipPlayer* p = Make(Clip(R"({"length": 1, "wrapMode": "Loop",
        "events": [{"time": 0, "method": "Hit", "arg": 0}, {"time": 0.5, "method": "Hit", "arg": 1},
                   {"time": 1, "method": "Hit", "arg": 2}, {"time": 0.75, "method": "Roar"}]})"));
    auto* catcher = p->Owner().AddComponent<EventCatcher>();
    p->Owner().SetActive(true);  // between frames 0 and 1: the clip stands at 1/60 s after frame 1
    world.Step(61);
    using Heard = std::vector<std::pair<long, int>>;
    // At 60 frames a second the event at 0 s fires in the first frame, 0.5 s falls on frame 30 and
    // 1 s on frame 60. There the event at the end of the pass comes before the one at the start of
    // the next.
    EXPECT_EQ(catcher->heard, (Heard{{1, 0}, {30, 1}, {60, 2}, {60, 0}}))
        << "the end of one pass and the start of the next come in the same frame";
    EXPECT_EQ(world.log.Count("clip \"Test\" event at 0.750000 s: no script of /Cart has a method "
                              "\"Roar\""),
              1)
        << "an unknown method is an error in the log, and play goes on";

    // Moving the clip fires nothing in between.
    catcher->heard.clear();
    // From 0.9 s the end of the pass is 0.1 s or 6 frames away, and 61 frames have gone by, so
    // both events are due in frame 67.
    p->State("Test")->SetTime(0.9f);
    world.Step(10);
    EXPECT_EQ(catcher->heard, (Heard{{67, 2}, {67, 0}}));
}

TEST_F(ClipPlayerTest, PingPongEventsFireGoingAndComingBack) {
    ClipPlayer* p = Make(Clip(R"({"length": 1, "wrapMode": "PingPong",
        "events": [{"time": 0.25, "method": "Hit", "arg": 1}, {"time": 1, "method": "Hit", "arg": 2}]})"));
    auto* catcher = p->Owner().AddComponent<EventCatcher>();
    p->Owner().SetActive(true);
    world.Step(120);
    using Heard = std::vector<std::pair<long, int>>;
    // Going out, 0.25 s is frame 15. Coming back, the clip passes that place at 2 - 0.25 = 1.75 s,
    // which is frame 105.
    EXPECT_EQ(catcher->heard, (Heard{{15, 1}, {60, 2}, {105, 1}})) << "the turning point once";
}

TEST_F(ClipPlayerTest, DefaultClipPlaysByItselfWhenTheObjectBecomesActive) {
    ClipPlayer* automatic = Make(Clip(Slide("Loop"), "Auto"), "A");
    ClipPlayer* manual = Make(Clip(Slide("Loop"), "Manual"), "B");
    manual->playAutomatically = false;
    world.Step();
    EXPECT_FALSE(automatic->IsPlaying()) << "inactive objects play nothing";
    automatic->Owner().SetActive(true);
    manual->Owner().SetActive(true);
    // Activation starts the clip at once; no step is needed in between.
    EXPECT_TRUE(automatic->IsPlaying());
    EXPECT_FALSE(manual->IsPlaying());
    auto plays = world.trace.Named("clip.play");
    ASSERT_EQ(plays.size(), 1u);
    // The manual player was activated too, so a single entry in the trace shows that only the
    // automatic one started.
    EXPECT_EQ(plays[0].fields, (nlohmann::json{{"path", "/A"}, {"clip", "Auto"}}));

    EXPECT_TRUE(manual->Play("Manual"));
    EXPECT_TRUE(manual->IsPlaying("Manual"));
    EXPECT_FALSE(manual->Play("Other"));
    EXPECT_TRUE(world.log.Contains("the clip player of /B has no clip named \"Other\""));
    manual->Stop();
    EXPECT_FALSE(manual->IsPlaying());
    EXPECT_EQ(manual->State("Manual")->Time(), 0.0f);
}

TEST_F(ClipPlayerTest, SceneDataNamesClipsByFile) {
    Scene scene("S", -1);
    std::vector<SceneProblem> problems;
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Cart", "components": [
        {"type": "ClipPlayer", "clip": "Nope"}]}]})");
    EXPECT_FALSE(SceneFile::Instantiate(doc, "ride.json", scene, problems));
    ASSERT_FALSE(problems.empty());
    // The message has to lead from the file through the object and the field to the clip's name.
    // The reason that follows is left open.
    EXPECT_NE(
        problems[0].ToString().find("ride.json: /Cart: ClipPlayer.clip: keyframe clip \"Nope\": "),
        std::string::npos)
        << problems[0].ToString();
}

TEST(KeyframeClipTest, BadDataIsOneMessageSayingWhere) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row pairs bad data with the part of the message that locates it. The 1e39 row is beyond
    // the range of a float and yet is quoted as written, so the limits have to be checked on the
    // double, before any narrowing.
    const Case cases[] = {
        {R"({"position": [[0, 0, 0]]})", "position[0]: a key is [time, x, y, z]"},
        {R"({"position": [[1, 0, 0, 0], [0.5, 0, 0, 0]]})",
         "position[1]: keys must be in ascending time order"},
        {R"({"length": 1, "position": [[2, 0, 0, 0]]})", "length: keys run to 2"},
        {R"({})", "length: a clip lasts more than 0 s"},
        {R"({"length": 1, "wrapMode": "Bounce"})", "wrapMode: unknown wrap mode \"Bounce\""},
        {R"({"length": 1, "events": [{"time": 2, "method": "X"}]})",
         "events[0].time: an event lies within 0 to 1.000000 s"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "events[0]: missing \"method\""},
        {R"({"length": 1, "loop": true})", "loop: unknown key"},
        // Values no body can take are refused where the clip is read, so check names them.
        {R"({"position": [[0, 0, 0, 0], [1, 1e30, 0, 0]]})",
         "position[1][1]: the number 1e+30 is beyond the ±10000 m a clip may hold"},
        {R"({"position": [[0, 0, 0, -10000.5]]})", "position[0][3]: the number -10000.5"},
        {R"({"position": [[0, 0, 1e39, 0]]})", "position[0][2]: the number 1e+39"},
        {R"({"rotation": [[0, 0, 2e5, 0]]})", "beyond the ±100000 degrees"},
        {R"({"scale": [[0, 1, 1, 5000]]})", "beyond the ±1000 times"},
        {R"({"position": [[1e9, 0, 0, 0]]})",
         "position[0][0]: a key time lies within 0 to 86400 s"},
        {R"({"length": 1e30})", "length: a clip lasts at most 86400 s"},
    };
    for (auto& c : cases) {
        std::string error;
        // A refused clip comes back as null, with the reason in error.
        EXPECT_FALSE(KeyframeClip::Parse(nlohmann::json::parse(c.json), "Bad", error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

}  // namespace
