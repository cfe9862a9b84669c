/*
 * Runs four small sound components in scenes built from JSON and judges them by the plays recorded
 * for each source. The helpers build the objects; a test then loads them, sets off the trigger,
 * timer, method call or animator state that should make a sound, lets time run, and compares when
 * or what was played. Several tests read the log too: a complete scene leaves it empty, and a
 * missing reference gives one line however often it is met.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioPlayer.h"
#include "audio/AudioWorld.h"
#include "audio/HorroaudioTimer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

using namespace platform;
using namespace audiotest;

namespace {

// Keeps the order of the plays, so entry i of two sources can be compared as the same contact.
std::vector<double> Times(const std::vector<EpisodeWorld::Play>& plays) {
    std::vector<double> out;
    for (const auto& p : plays) {
        out.push_back(p.at);
    }
    return out;
}

// --- SoundPlayer --------------------------------------------------------------

// A trigger volume with a sound player on its own source.
json Volume(const std::string& name, bool delayTime, float timer) {
    // The order of the components matters: NoSourceMeansNoSoundAndOneLine reaches the SoundPlayer
    // as component 2. No position is given, so volumes made here share one place and the rider
    // enters them together.
    return {{"name", name},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}},
              {{"type", "AudioSource"}, {"clip", "Beep"}},
              {{"type", "SoundPlayer"},
               {"Audio", "/" + name},
               {"delayTime", delayTime},
               {"timer", timer}}}}};
}

// Waits 100 below the volumes. Being kinematic and free of gravity, it stays where Pass puts it.
json Rider() {
    return {{"name", "Rider"},
            {"position", {0, -100, 0}},
            {"components",
             {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "BoxCollider"}}}}};
}

// Puts the rider in the volumes for a few frames, then away.
void Pass(EpisodeWorld& world) {
    // Five frames inside and five outside leave time for physics steps to notice both the entry
    // and the exit; without the exit a second Pass would be no new contact. One Pass takes 10
    // frames, which callers count on for their timing.
    SceneObject::FindByPath("/Rider")->SetPosition({0, 0, 0});
    world.Step(5);
    SceneObject::FindByPath("/Rider")->SetPosition({0, -100, 0});
    world.Step(5);
}

TEST(SoundPlayerTest, EveryContactSoundsAtOnceOrAfterItsOwnDelay) {
    EpisodeWorld world;
    // Both volumes stand in the same place, so they hear the same contacts.
    world.Load("Test", {Volume("AtOnce", false, 2), Volume("Delayed", true, 2), Rider()});
    Pass(world);
    // Pass has already used 10 frames, so waiting 1 s less those 10 puts the second entry 1 s
    // after the first.
    world.RunTo(world.Elapsed() + 1 - 10 * kFrame);
    Pass(world);
    // Long enough for the second contact's sound, due 2 s after a contact that is only some 10
    // frames old here.
    world.RunTo(world.Elapsed() + 3);

    // "AtOnce" also has a timer of 2, yet sounds on contact: the timer counts only when delayTime
    // is set. Its plays therefore serve as the contact times for the delayed volume.
    const auto contacts = Times(world.Plays("/AtOnce"));
    const auto delayed = Times(world.Plays("/Delayed"));
    ASSERT_EQ(contacts.size(), 2u) << "one sound per contact, at once";
    EXPECT_NEAR(contacts[1] - contacts[0], 1.0, 0.05);
    ASSERT_EQ(delayed.size(), 2u) << "the second contact does not replace the first's sound";
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Contacts are found on the physics step, which may lag the frame by
        // up to one step; the delay counts from the step.
        EXPECT_GE(delayed[i] - contacts[i], 2.0 - 0.02 - 1e-6);
        EXPECT_LT(delayed[i] - contacts[i], 2.0 + kFrame + 1e-6);
    }
    // So, after the first contact: at 2 s and at 3 s.
    EXPECT_NEAR(delayed[0] - contacts[0], 2.0, 0.04);
    EXPECT_NEAR(delayed[1] - contacts[0], 3.0, 0.06);
    EXPECT_TRUE(world.LogText().empty()) << world.LogText();
}

TEST(SoundPlayerTest, NoSourceMeansNoSoundAndOneLine) {
    EpisodeWorld world;
    json volume = Volume("AtOnce", false, 0);
    // Only the reference is cleared. The object still has its own source with a clip, and the
    // player must not fall back on it.
    volume["components"][2]["Audio"] = nullptr;
    world.Load("Test", {volume, Rider()});
    Pass(world);
    Pass(world);
    EXPECT_TRUE(world.Plays("/AtOnce").empty());
    // Two contacts, one line: the missing source is reported once, not at each contact.
    EXPECT_EQ(world.log.Lines().size(), 1u) << world.LogText();
}

// --- HorroaudioTimer ----------------------------------------------------------

TEST(HorroaudioTimerTest, SoundsOnceAtItsTimeOrAsSoonAsItsSourceFallsSilent) {
    struct Case {
        const char* what;
        json source;      // the timer's source on "/Scream"
        json timer;       // null: the default
        double soundsAt;  // the timer's own play
        size_t plays;     // every play of the source up to 20 s
    };
    // In the last case the timer is due at 4.5 s while the source is still busy with its 5.8 s
    // clip, so it waits and plays at 5.8 s. That makes two plays: the clip started on enable and
    // the timer's own.
    const Case cases[] = {
        {"default timer", Source("Scream", "HorrorScream"), nullptr, 4.5, 1},
        {"a timer set in the scene", Source("Scream", "HorrorScream"), 2.0, 2.0, 1},
        {"busy with a 5.8 s clip from the start",
         Source("Scream", "Monster", {{"playOnEnable", true}}), nullptr, 5.8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json timer = {{"type", "HorroaudioTimer"}, {"AudioFile", "/Scream"}};
        // The field is left out unless the case sets it, so the component's own default is what
        // gets tested.
        if (!c.timer.is_null()) {
            timer["timer"] = c.timer;
        }
        EpisodeWorld world;
        world.Load("Test", {c.source, {{"name", "Timer"}, {"components", {timer}}}});
        // Far beyond the latest expected play, so a timer that started over would show up as extra
        // plays in the count.
        world.RunTo(20);
        const auto plays = Times(world.Plays("/Scream"));
        ASSERT_EQ(plays.size(), c.plays) << "never twice";
        // On the first frame at or after its time.
        EXPECT_GE(plays.back(), c.soundsAt - kFrame - 1e-6);
        EXPECT_LT(plays.back(), c.soundsAt + kFrame + 1e-6);
        EXPECT_TRUE(EpisodeWorld::Get<HorroaudioTimer>("/Timer")->enterd);
        EXPECT_TRUE(world.LogText().empty()) << world.LogText();
    }
}

// --- AudioPlayer ----------------------------------------------------------------

// The voice schedule with the places and clips its one-shots use, and the
// animated triceratops mother "/Mother" with its own source.
json VoicesScene(bool withVoices = true) {
    // The object names double as the PlaySound fields that refer to them: the loop below turns
    // "Tropog2" into the field "Tropog2" with the value "/Tropog2". Renaming an object here would
    // fill a different field.
    json objects = {Source("StukSoundPosition"), Source("StukSoundPosition1"),
                    Source("Tropog2"),           Source("GatePosition", "GateOpen"),
                    Source("BrachioPosition1"),  Source("BrachioPosition2")};
    if (withVoices) {
        json voices = {{"type", "PlaySound"}};
        for (const auto& o : objects) {
            voices[o["name"].get<std::string>()] = "/" + o["name"].get<std::string>();
        }
        // For the clips, too, the field and the clip share one name.
        for (const char* clip : {"Pachy", "Fly2", "TricesMatka1", "TricesMatka2", "Brachio2"}) {
            voices[clip] = clip;
        }
        objects.push_back({{"name", "Voices"}, {"components", {voices}}});
    }
    // Added with or without the schedule, so VoicesScene(false) lacks nothing but the schedule.
    // The mother's source has no clip of its own; the schedule supplies it.
    objects.push_back({{"name", "Mother"},
                       {"components", {{{"type", "AudioSource"}}, {{"type", "AudioPlayer"}}}}});
    return objects;
}

TEST(AudioPlayerTest, AnimationEventsSoundTheVoiceSchedulesOneShots) {
    struct Case {
        const char* event;
        std::vector<std::pair<std::string, std::string>> plays;  // place, clip, in order
    };
    const Case cases[] = {
        {"PlayPachy", {{"/StukSoundPosition1", "Pachy"}, {"/StukSoundPosition", "Pachy"}}},
        {"Tropognatus2", {{"/Tropog2", "Fly2"}}},
        {"Gate", {{"/GatePosition", "GateOpen"}}},
        {"TricesMatkav1", {{"/Mother", "TricesMatka1"}}},
        {"TricesMatkav2", {{"/Mother", "TricesMatka2"}}},
        {"Brachio2", {{"/BrachioPosition1", "Brachio2"}, {"/BrachioPosition2", "Brachio2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EpisodeWorld world;
        world.Load("Test", VoicesScene());
        // The trace covers all sources, so plays from loading are counted first and skipped. The
        // exact total further down then also shows that nothing sounded in a place the case does
        // not name.
        const size_t before = world.trace.Named("audio.play").size();
        ASSERT_TRUE(
            SceneObject::FindByPath("/Mother")->GetComponent<AudioPlayer>()->CallMethod(c.event));
        // Read without a step in between: the one-shots have to start inside the call.
        const auto played = world.trace.Named("audio.play");
        ASSERT_EQ(played.size(), before + c.plays.size());
        for (size_t i = 0; i < c.plays.size(); ++i) {
            EXPECT_EQ(played[before + i].fields["path"], c.plays[i].first);
            EXPECT_EQ(played[before + i].fields["clip"], c.plays[i].second);
        }
    }
}

TEST(AudioPlayerTest, AStateEventOfTheAnimatorReachesIt) {
    std::string error;
    auto controller = AnimatorController::Parse(
        json::parse(R"({"states": [{"name": "Call", "length": 1, "loop": true,
                        "events": [{"time": 0.5, "method": "TricesMatkav2"}]}]})"),
        "MotherCalls", error);
    ASSERT_TRUE(controller) << error;
    EpisodeWorld world;
    world.Load("Test", VoicesScene());
    SceneObject* mother = SceneObject::FindByPath("/Mother");
    // Inactive while the Animator is added, so it has its controller before it first runs.
    mother->SetActive(false);
    mother->AddComponent<Animator>()->controller = controller;
    mother->SetActive(true);
    // The event sits at 0.5 s of a 1 s loop and fires at 0.5, 1.5 and 2.5 s. Stopping at 2.6 s
    // gives three plays, well before the fourth at 3.5 s.
    world.RunTo(2.6);
    EXPECT_EQ(Clips(world.Plays("/Mother")),
              (std::vector<std::string>{"TricesMatka2", "TricesMatka2", "TricesMatka2"}));
}

TEST(AudioPlayerTest, WithoutAVoiceScheduleTheEventsAreSilentAndSaidOnce) {
    EpisodeWorld world;
    world.Load("Test", VoicesScene(false));
    auto* player = SceneObject::FindByPath("/Mother")->GetComponent<AudioPlayer>();
    for (const char* event :
         {"PlayPachy", "Tropognatus2", "Gate", "TricesMatkav1", "TricesMatkav2", "Brachio2"}) {
        // The call itself succeeds without a schedule; only the sound is missing.
        ASSERT_TRUE(player->CallMethod(event)) << event;
    }
    EXPECT_TRUE(world.trace.Named("audio.play").empty());
    EXPECT_EQ(world.log.Lines().size(), 1u) << world.LogText();
    EXPECT_NE(world.LogText().find("no PlaySound"), std::string::npos);
}

// --- DinoSoundController --------------------------------------------------------

TEST(DinoSoundControllerTest, EnteringItsStateStartsTheObjectsSourceIfItHasOne) {
    std::string error;
    // The trigger leads from any state into "Roar", which carries the hook and goes back to "Idle"
    // when its 0.5 s are over.
    auto controller = AnimatorController::Parse(json::parse(R"({
        "parameters": [{"name": "Roar", "type": "trigger"}],
        "states": [
          {"name": "Idle", "length": 1, "loop": true},
          {"name": "Roar", "length": 0.5, "hooks": [{"type": "DinoSoundController"}],
           "transitions": [{"to": "Idle", "exitTime": 1.0}]}],
        "anyState": [{"to": "Roar", "conditions": ["Roar"]}]})"),
                                                "TrexRoars", error);
    ASSERT_TRUE(controller) << error;
    for (bool withSource : {true, false}) {
        SCOPED_TRACE(withSource ? "with a source" : "without a source");
        EpisodeWorld world;
        // json::array makes this a list for certain; braces around a single json value can be
        // taken as the value itself.
        world.Load("Test",
                   json::array({withSource ? Source("Trex", "TrexRoar") : json{{"name", "Trex"}}}));
        SceneObject* trex = SceneObject::FindByPath("/Trex");
        trex->SetActive(false);
        auto* animator = trex->AddComponent<Animator>();
        animator->controller = controller;
        trex->SetActive(true);
        world.Step(10);
        EXPECT_TRUE(world.Plays("/Trex").empty()) << "the first state has no hook";
        for (int roar = 0; roar < 2; ++roar) {
            animator->SetTrigger("Roar");
            // Longer than the 0.5 s state, so the animator is back in "Idle" before the next
            // trigger and each roar is a fresh entry.
            world.Step(60);
        }
        const std::vector<std::string> roars =
            withSource ? std::vector<std::string>{"TrexRoar", "TrexRoar"}
                       : std::vector<std::string>{};
        EXPECT_EQ(Clips(world.Plays("/Trex")), roars);
        EXPECT_TRUE(world.LogText().empty()) << world.LogText();
    }
}

}  // namespace
