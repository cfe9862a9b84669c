/*
 * Runs the EpisodeOne component in a small hand-built scene and checks its timetable of sounds,
 * area switches, curtain and next-scene load. The expected times count from the scene's first
 * frame and are compared with trace events or with live state at chosen moments. Further tests
 * change the conditions: a scaled clock, a scene left early, a director switched off, and partners
 * that are not set. The timetable is repeated as literals in several tests, so a change to the
 * episode's timing has to be carried through all of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "episodes/EpisodeOne.h"
#include "episodes/EpisodeWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

using namespace platform;
using namespace episodestest;

namespace {

// The director finds its partners through path fields, so renaming a root object here means
// changing the matching field too. The gate brings its own clip; the T-rex and monster sources
// start with none and get theirs through the director's clip names. The curtain begins fully
// transparent, and the first area alone starts active.
json DirectedEpisode() {
    auto area = [](const char* name, bool active) {
        return json{{"name", name}, {"active", active}};
    };
    return json::array({
        {{"name", "Director"},
         {"components",
          {{{"type", "EpisodeOne"},
            {"GatePos", "/Gate"},
            {"TRexPos", "/TRex"},
            {"Fade", "/Curtain"},
            {"MonsterSoundPos", "/Monster"},
            {"Obszar1", "/Obszar1"},
            {"Obszar2", "/Obszar2"},
            {"Obszar3", "/Obszar3"},
            {"TrexRoarClip", "TRexRoar"},
            {"TrexW8Clip", "TrexW8"},
            {"TrexWeakRoarClip", "TRexWeakRoar"},
            {"Monster", "Monster"}}}}},
        SoundPlace("Gate", "GateOpen"),
        SoundPlace("TRex"),
        SoundPlace("Monster"),
        {{"name", "Curtain"},
         {"components",
          {{{"type", "Canvas"}},
           {{"type", "Image"}, {"color", {0, 0, 0, 0}}},
           {{"type", "FadeCamera"}, {"img", "/Curtain"}}}}},
        area("Obszar1", true),
        area("Obszar2", false),
        area("Obszar3", false),
    });
}

// The path must name an existing object. It may be inactive, since the tests look up switched-off
// areas this way.
bool Active(const char* path) {
    return SceneObject::FindByPath(path)->ActiveSelf();
}

TEST(EpisodeOneTest, EveryActionHappensOnTheFirstFrameAtOrAfterItsTime) {
    EpisodeWorld world;
    world.Load("Test", DirectedEpisode());
    world.RunTo(446);

    struct Sound {
        const char* path;
        const char* clip;
        double at;
    };
    const std::vector<Sound> sounds = {
        {"/Gate", "GateOpen", 5.75},      {"/TRex", "TrexW8", 400},
        {"/Monster", "Monster", 401},     {"/TRex", "TRexRoar", 404.5},
        {"/TRex", "TRexWeakRoar", 422.5}, {"/TRex", "TRexWeakRoar", 440},
    };
    // Plays are read per source, so the table is split by path and matched by index. Rows sharing
    // a path must therefore stay in time order: /TRex yields 400, 404.5, 422.5 and 440.
    for (const char* path : {"/Gate", "/TRex", "/Monster"}) {
        SCOPED_TRACE(path);
        std::vector<const Sound*> expected;
        for (const Sound& s : sounds) {
            if (std::string(s.path) == path) {
                expected.push_back(&s);
            }
        }
        const auto plays = world.Plays(path);
        ASSERT_EQ(plays.size(), expected.size());
        for (size_t i = 0; i < plays.size(); ++i) {
            EXPECT_EQ(plays[i].clip, expected[i]->clip);
            ExpectFirstFrameAtOrAfter(plays[i].at, expected[i]->at);
        }
    }

    struct Switch {
        const char* path;
        bool active;
        double at;
    };
    const Switch switches[] = {{"/Obszar2", true, 70},
                               {"/Obszar1", false, 130},
                               {"/Obszar3", true, 315},
                               {"/Obszar2", false, 400}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.path);
        bool found = false;
        // Matches path and state together because /Obszar2 is switched twice, on at 70 and off at
        // 400. Event times are absolute, hence the subtraction of start.
        for (const auto& e : world.trace.Events()) {
            if (e.name == "object.active" && e.fields["path"] == s.path &&
                e.fields["active"] == s.active) {
                ExpectFirstFrameAtOrAfter(e.time - world.start, s.at);
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
    // The loop above proves that the four switches happen; this count proves that there are no
    // others.
    EXPECT_EQ(world.Times("object.active").size(), 4u);

    const auto curtain = world.Times("tween.start", "path", "/Curtain");
    ASSERT_EQ(curtain.size(), 1u);
    ExpectFirstFrameAtOrAfter(curtain[0], 443);
    const auto loads = world.Times("scene.load", "scene", "RevardedVideo");
    ASSERT_EQ(loads.size(), 1u);
    ExpectFirstFrameAtOrAfter(loads[0], 445);
    EXPECT_EQ(world.Times("scene.load", "mode", "background").size(), 1u);
}

TEST(EpisodeOneTest, TheEpisodeClockIsScaledGameTime) {
    struct Case {
        float scale;
        double gateAt;  // seconds of real time after the first frame
    };
    // At double speed 5.75 s fall between two frames: the later one acts.
    const Case cases[] = {{1, 5.75}, {0.5f, 11.5}, {2, 2.875}, {0.25f, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EpisodeWorld world;
        // Set before the load, so the scene's first frame already runs at this scale. The expected
        // real time is 5.75 divided by the scale, for example 5.75 / 0.5 = 11.5.
        Time::SetScale(c.scale);
        world.Load("Test", DirectedEpisode());
        world.RunTo(c.gateAt + 1);
        const auto gate = world.Plays("/Gate");
        ASSERT_EQ(gate.size(), 1u);
        // At scale 2 the due time of 2.875 s is 172.5 frames, so the sound belongs to frame 173,
        // at about 2.883 s.
        ExpectFirstFrameAtOrAfter(gate[0].at, c.gateAt);
    }
}

TEST(EpisodeOneTest, AreasAtTheTurnsOfTheStory) {
    EpisodeWorld world;
    world.Load("Test", DirectedEpisode());
    struct State {
        double at;
        bool one, two, three;
    };
    // Rows must be in rising time order, as the world only runs forward. A row at the exact switch
    // time expects the new state, because RunTo includes the frame at that time. The row at 444
    // shows that the areas stay put while the curtain falls.
    const State states[] = {{69, true, false, false},  {70, true, true, false},
                            {130, false, true, false}, {315, false, true, true},
                            {400, false, false, true}, {444, false, false, true}};
    for (const State& s : states) {
        world.RunTo(s.at);
        SCOPED_TRACE(s.at);
        EXPECT_EQ(Active("/Obszar1"), s.one);
        EXPECT_EQ(Active("/Obszar2"), s.two);
        EXPECT_EQ(Active("/Obszar3"), s.three);
    }
}

TEST(EpisodeOneTest, FullRoarCutsOffTheLongWaitingSound) {
    EpisodeWorld world;
    world.Load("Test", DirectedEpisode());
    world.RunTo(404.5 - kFrame);
    auto* trex = EpisodeWorld::Get<AudioSource>("/TRex");
    ASSERT_TRUE(trex->IsPlaying());
    EXPECT_EQ(trex->clip->Name(), "TrexW8");
    // The waiting sound starts at 400 and the roar comes at 404.5. A clip shorter than that 4.5 s
    // gap would end by itself, and the test would no longer show a cut-off.
    ASSERT_GT(trex->clip->Length(), 4.5) << "the shipped waiting sound outlasts the gap";
    world.RunTo(404.5);
    EXPECT_EQ(trex->clip->Name(), "TRexRoar");
    // Guards against the new clip taking over the old playback position, which would be near 4.5
    // s.
    EXPECT_LT(trex->Time(), 2 * kFrame) << "the roar starts from its beginning";
}

TEST(EpisodeOneTest, CurtainDarkensExponentiallyAndIsBlackAsTheNextSceneLoads) {
    EpisodeWorld world;
    world.Load("Test", DirectedEpisode());
    auto alpha = [] { return EpisodeWorld::Get<Image>("/Curtain")->GetColor().a; };
    struct Sample {
        double at;
        float low, high;
    };
    // The bounds tell an exponential curve from a linear one: over the two seconds from 443, a
    // linear fade would reach 0.25 at 443.5 and 0.5 at 444, far above the limits. Equal bounds
    // demand an exact value.
    const Sample samples[] = {{442.9, 0, 0},
                              {443.5, 0.0f, 0.01f},
                              {444.0, 0.02f, 0.05f},
                              {444.9, 0.25f, 1.0f},
                              {445.0, 1.0f, 1.0f}};
    for (const Sample& s : samples) {
        world.RunTo(s.at);
        SCOPED_TRACE(s.at);
        EXPECT_GE(alpha(), s.low);
        EXPECT_LE(alpha(), s.high);
    }
    EXPECT_EQ(world.Times("scene.load", "scene", "RevardedVideo").size(), 1u)
        << "the load starts in the frame the view turns black";
}

TEST(EpisodeOneTest, LeavingTheEpisodeCancelsWhatStillWaits) {
    struct Case {
        double leaveAt;
        size_t sounds;  // audio.play events heard before leaving
        bool curtain;
    };
    // The counts follow the timetable: by 420 s the sounds at 5.75, 400, 401 and 404.5 have
    // played, and by 444 s those at 422.5 and 440 as well, with the curtain begun at 443.
    const Case cases[] = {
        {5.7, 0, false}, {5.75 + kFrame, 1, false}, {420, 4, false}, {444, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaveAt);
        EpisodeWorld world;
        world.Load("Test", DirectedEpisode());
        world.RunTo(c.leaveAt);
        // Load resets start to the new scene's first frame. Putting the old value back keeps 460
        // on the first scene's clock, 15 s after its next scene would have been loaded.
        const double start = world.start;
        world.Load("Other", json::array());
        world.start = start;
        world.RunTo(460);
        EXPECT_EQ(world.Times("audio.play").size(), c.sounds);
        EXPECT_EQ(world.Times("tween.start", "path", "/Curtain").size(), c.curtain ? 1u : 0u);
        EXPECT_TRUE(world.Times("scene.load", "scene", "RevardedVideo").empty());
    }
}

TEST(EpisodeOneTest, DeactivatedDirectorStopsForGood) {
    EpisodeWorld world;
    world.Load("Test", DirectedEpisode());
    world.RunTo(100);
    SceneObject::FindByPath("/Director")->SetActive(false);
    world.RunTo(200);
    // The switch due at 130 fell in the inactive stretch, but the T-rex sounds from 400 on are due
    // after this point. Their absence below shows that reactivation does not resume the sequence.
    SceneObject::FindByPath("/Director")->SetActive(true);
    world.RunTo(450);
    EXPECT_TRUE(Active("/Obszar1")) << "the 130 s switch ended with the object";
    EXPECT_EQ(world.Plays("/TRex").size(), 0u);
    EXPECT_TRUE(world.Times("scene.load", "scene", "RevardedVideo").empty());
}

TEST(EpisodeOneTest, MissingPartnersAreSkippedWithAWordAndTheEpisodeStillEnds) {
    EpisodeWorld world;
    // The two kinds of gap are both present: GatePos names an object without an audio source, and
    // the other fields are left unset. The log must name the field in either case, and the next
    // scene must load even without a curtain.
    world.Load("Test",
               json::array({{{"name", "Director"},
                             {"components", {{{"type", "EpisodeOne"}, {"GatePos", "/Bare"}}}}},
                            {{"name", "Bare"}}}));
    world.RunTo(446);
    const std::string log = world.LogText();
    EXPECT_NE(log.find("GatePos (/Bare) has no audio source"), std::string::npos) << log;
    EXPECT_NE(log.find("TRexPos is not set"), std::string::npos) << log;
    EXPECT_NE(log.find("Obszar2 is not set"), std::string::npos) << log;
    EXPECT_TRUE(world.Times("audio.play").empty());
    EXPECT_EQ(world.Times("scene.load", "scene", "RevardedVideo").size(), 1u);
}

}  // namespace
