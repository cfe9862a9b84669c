/*
 * Checks the timed voices of PlaySound and PlayVoice against written timetables. Park builds a
 * scene with one sound place per name and a PlaySound on "/Voices" whose fields point at them; a
 * test then runs the clock, and ExpectHeard compares the plays recorded in the trace with a list
 * of expected times and clips. A chain's next sound counts from when the last link really ended,
 * so the allowed lateness grows along the list. Further tests start links by name, call one-shots
 * through the shared instance, and cover missing places, deactivation, scene changes and a shipped
 * episode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "episodes/EpisodeWorld.h"
#include "episodes/PlaySound.h"
#include "episodes/PlayVoice.h"
#include "platform/audio/AudioSource.h"

using namespace platform;
using namespace episodestest;

namespace {

// A name here serves twice: as the root object's name and as the PlaySound field that holds its
// path.
const char* const kPlaces[] = {"StukSoundPosition", "StukSoundPosition1", "TRexRoarPosition",
                               "SpinozaurPosition", "TriceStaryPosition", "Tropog1",
                               "Tropog2",           "GatePosition",       "BrachioPosition",
                               "BrachioPosition1",  "BrachioPosition2",   "StegozaurPosition",
                               "TriceMatka1Pos",    "TriceMatka2Pos",     "TriceMlodePos1",
                               "TriceMlodePos2",    "TriceMlodePos3"};
// Field name and clip name are the same string, so a clip seen in the trace tells which field it
// came from.
const char* const kClips[] = {"TrexW8",       "TRexRoar",     "TRexWeakRoar", "Pachy",
                              "Spinozaur",    "Fly1",         "Fly2",         "TriceStary",
                              "TricesMatka1", "TricesMatka2", "TriceMlode1",  "TriceMlode2",
                              "Brachio1",     "Brachio2",     "Stego"};

// A park with every voice position at root level ("/TRexRoarPosition"), the
// gate holding its own clip, and the schedule on "/Voices".
json Park(const std::string& voicesName = "Voices") {
    json voices = {{"type", "PlaySound"}};
    json objects = json::array();
    for (const char* place : kPlaces) {
        voices[place] = std::string("/") + place;
        // A null clip leaves the place with a source but nothing to play until the schedule gives
        // it a clip; the gate alone brings its own.
        objects.push_back(SoundPlace(
            place, std::string(place) == "GatePosition" ? json("GateOpen") : json(nullptr)));
    }
    for (const char* clip : kClips) {
        voices[clip] = clip;
    }
    objects.push_back({{"name", voicesName}, {"components", {voices}}});
    return objects;
}

// A timetable entry in seconds since the scene's first frame, without frame lateness. The clip is
// a bare pointer, so it should be a string literal.
struct Heard {
    double at;
    const char* clip;
};

// Every sound of a place up to `until`, against what the world played there:
// never early, and late by at most `framesPerSound` frames for each sound
// heard before (each link may end up to a frame late and its successor
// counts from there).
void ExpectHeard(const EpisodeWorld& world, const std::string& place,
                 const std::vector<Heard>& expected, double until, int framesPerSound = 2) {
    SCOPED_TRACE(place);
    std::vector<EpisodeWorld::Play> plays;
    // The place comes without its leading slash, and a nested one such as "TrexRoarer/Voice" works
    // too. Plays after the limit are dropped, so the limit must not fall between a sound's nominal
    // time and its latest allowed time.
    for (const auto& p : world.Plays("/" + place)) {
        if (p.at <= until) {
            plays.push_back(p);
        }
    }
    // Stops here on a different count, since the loop below indexes both lists alike. The calling
    // test still goes on.
    ASSERT_EQ(plays.size(), expected.size());
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(expected[i].at);
        EXPECT_EQ(plays[i].clip, expected[i].clip);
        EXPECT_GE(plays[i].at, expected[i].at - 1e-6) << "never early";
        // With 2 frames per sound, the first may be 2 frames late and the third (i = 2) 6 frames,
        // which is 0.1 s.
        EXPECT_LT(plays[i].at,
                  expected[i].at + framesPerSound * static_cast<double>(i + 1) * kFrame + 1e-6);
    }
}

// Sounds every `period` seconds from `first` on, up to `until`.
std::vector<Heard> Every(double first, double period, const char* clip, double until) {
    std::vector<Heard> out;
    // The small margin keeps a last sound that falls right on the limit despite rounding in the
    // repeated sums. Every(5, 5, clip, 21) gives 5, 10, 15 and 20. The period must be above zero
    // or the loop would not end.
    for (double t = first; t <= until + 1e-9; t += period) {
        out.push_back({t, clip});
    }
    return out;
}

TEST(PlaySoundTest, EveryChainCallsOutOnItsTimetableAndLoops) {
    EpisodeWorld world;
    world.Load("Test", Park());
    // Clear of every chain's sound times, which drift later from link to link.
    const double until = 149;
    world.RunTo(until + 2);

    // Five sounds make a cycle of 74 s, so the sixth entry is 74 + 14 = 88.
    const std::vector<Heard> trex = {
        {14, "TRexWeakRoar"}, {26, "TRexRoar"},     {45, "TRexWeakRoar"}, {61, "TrexW8"},
        {69.5, "TRexRoar"},   {88, "TRexWeakRoar"}, {100, "TRexRoar"},    {119, "TRexWeakRoar"},
        {135, "TrexW8"},      {143.5, "TRexRoar"},
    };
    ExpectHeard(world, "TRexRoarPosition", trex, until);
    ExpectHeard(world, "SpinozaurPosition", Every(10, 10, "Spinozaur", until), until);
    // Four sounds make a cycle of 47.5 s: 3, 23, 31.5 and 43, then 47.5 + 3 = 50.5.
    const std::vector<Heard> flyer = {
        {3, "Fly1"},     {23, "Fly2"},  {31.5, "Fly1"},  {43, "Fly2"}, {50.5, "Fly1"},
        {70.5, "Fly2"},  {79, "Fly1"},  {90.5, "Fly2"},  {98, "Fly1"}, {118, "Fly2"},
        {126.5, "Fly1"}, {138, "Fly2"}, {145.5, "Fly1"},
    };
    ExpectHeard(world, "Tropog1", flyer, until);
    std::vector<Heard> mother;
    for (double cycle = 0; cycle + 2 <= until; cycle += 19.3) {
        mother.push_back({cycle + 2, "TricesMatka2"});
        // Tested apart from the first call because the limit may fall between the two. Here the
        // last cycle starts at 135.1 and both its calls, at 137.1 and 147.1, fit.
        if (cycle + 12 <= until) {
            mother.push_back({cycle + 12, "TricesMatka1"});
        }
    }
    ExpectHeard(world, "TriceMatka1Pos", mother, until);
    ExpectHeard(world, "TriceMatka2Pos", mother, until);
    ExpectHeard(world, "TriceStaryPosition", Every(12, 12, "TriceStary", until), until);
    ExpectHeard(world, "BrachioPosition", Every(16, 16, "Brachio1", until), until);
    ExpectHeard(world, "BrachioPosition1", Every(16, 16, "Brachio1", until), until);
    // These places are wired up but no chain that starts by itself uses them; the tests below
    // reach them by link name or one-shot.
    for (const char* silent :
         {"StukSoundPosition", "StukSoundPosition1", "Tropog2", "GatePosition", "BrachioPosition2",
          "StegozaurPosition", "TriceMlodePos1", "TriceMlodePos2", "TriceMlodePos3"}) {
        EXPECT_TRUE(world.Plays(std::string("/") + silent).empty()) << silent;
    }
    EXPECT_TRUE(world.LogText().empty()) << world.LogText();
}

TEST(PlaySoundTest, TheTRexCycleStartsAgainAfterSeventyFourSeconds) {
    EpisodeWorld world;
    world.Load("Test", Park());
    world.RunTo(74 - kFrame);
    const size_t firstCycle = world.Plays("/TRexRoarPosition").size();
    EXPECT_EQ(firstCycle, 5u);
    // Far enough for two sounds of the second cycle, at 74 + 14 = 88 and 74 + 26 = 100, which
    // makes seven in all.
    world.RunTo(101);
    const auto plays = world.Plays("/TRexRoarPosition");
    ASSERT_EQ(plays.size(), 7u);
    ExpectFirstFrameAtOrAfter(plays[5].at - 2 * kFrame, 88 - 2 * kFrame);
    EXPECT_EQ(plays[5].clip, "TRexWeakRoar");
    EXPECT_EQ(plays[6].clip, "TRexRoar");
    EXPECT_GE(plays[6].at, 100 - 1e-6);
    EXPECT_LT(plays[6].at, 100 + 3 * kFrame);
}

TEST(PlaySoundTest, BothMothersCallTogetherCrosswiseToTheLinkNames) {
    EpisodeWorld world;
    world.Load("Test", Park());
    struct Moment {
        double at;
        const char* clip;
    };
    for (const Moment& m :
         {Moment{2, "TricesMatka2"}, Moment{12, "TricesMatka1"}, Moment{21.3, "TricesMatka2"}}) {
        // Two frames past the nominal time leave room for late links, while a position under three
        // frames below still proves a fresh start.
        world.RunTo(m.at + 2 * kFrame);
        SCOPED_TRACE(m.at);
        for (const char* place : {"/TriceMatka1Pos", "/TriceMatka2Pos"}) {
            auto* source = EpisodeWorld::Get<AudioSource>(place);
            EXPECT_EQ(source->clip->Name(), m.clip) << place;
            EXPECT_LT(source->Time(), 3 * kFrame) << place << " has just started";
        }
    }
}

TEST(PlaySoundTest, LinksLeftToTheSceneRunOnlyWhenStartedByName) {
    struct Case {
        const char* link;
        std::vector<std::pair<const char*, std::vector<Heard>>> heard;
    };
    const double until = 62;
    // The first two links repeat within the 62 s, at 13, 26, 39 and 52 for the first; the last two
    // sound once and do not come back.
    const Case cases[] = {
        {"StegoVoice1", {{"StegozaurPosition", Every(13, 13, "Stego", until)}}},
        {"TricesMlodev1",
         {{"TriceMlodePos1",
           {{15, "TriceMlode1"}, {30, "TriceMlode2"}, {45, "TriceMlode1"}, {60, "TriceMlode2"}}},
          {"TriceMlodePos2",
           {{15, "TriceMlode1"}, {30, "TriceMlode2"}, {45, "TriceMlode1"}, {60, "TriceMlode2"}}}}},
        {"TricesMlodev3", {{"TriceMlodePos3", {{12, "TriceMlode1"}}}}},
        {"TricesMlodev4", {{"TriceMlodePos3", {{6, "TriceMlode2"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EpisodeWorld world;
        world.Load("Test", Park());
        // The park's own chains run alongside, so only the places listed for this link are
        // compared.
        EpisodeWorld::Get<PlaySound>("/Voices")->StartRoutine(c.link);
        world.RunTo(until);
        for (const auto& [place, heard] : c.heard) {
            ExpectHeard(world, place, heard, until);
        }
    }
}

TEST(PlaySoundTest, OneShotsThroughTheInstance) {
    EpisodeWorld world;
    world.Load("Test", Park());
    // One second is before the earliest timed sound at 2 s, so the chains add nothing to the trace
    // while the one-shots are called.
    world.RunTo(1);
    PlaySound* voices = PlaySound::Instance();
    ASSERT_EQ(voices, EpisodeWorld::Get<PlaySound>("/Voices"));
    struct Case {
        const char* method;
        std::vector<std::pair<const char*, const char*>> plays;  // place, clip, in order
    };
    const Case cases[] = {
        {"PachyStuk", {{"/StukSoundPosition1", "Pachy"}, {"/StukSoundPosition", "Pachy"}}},
        {"Fly2F", {{"/Tropog2", "Fly2"}}},
        {"GateOpen", {{"/GatePosition", "GateOpen"}}},
        {"BrachioVoice2", {{"/BrachioPosition1", "Brachio2"}, {"/BrachioPosition2", "Brachio2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Remembers where the trace ends before the call. No frame runs before it is read again,
        // so the sounds must start inside the call, in the listed order.
        const size_t from = world.trace.Events().size();
        ASSERT_TRUE(voices->CallMethod(c.method));
        std::vector<std::pair<std::string, std::string>> heard;
        for (size_t i = from; i < world.trace.Events().size(); ++i) {
            const auto& e = world.trace.Events()[i];
            if (e.name == "audio.play") {
                heard.emplace_back(e.fields["path"], e.fields["clip"]);
            }
        }
        ASSERT_EQ(heard.size(), c.plays.size());
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].first, c.plays[i].first);
            EXPECT_EQ(heard[i].second, c.plays[i].second);
        }
    }
}

TEST(PlaySoundTest, KnockingTwiceWithinTheClipRestartsItOnBothSources) {
    EpisodeWorld world;
    world.Load("Test", Park());
    PlaySound::Instance()->PachyStuk();
    world.RunTo(0.7);
    auto* near = EpisodeWorld::Get<AudioSource>("/StukSoundPosition");
    auto* far = EpisodeWorld::Get<AudioSource>("/StukSoundPosition1");
    // If the clip were over by now, a position of 0 after the second knock would not show a
    // restart.
    ASSERT_LT(0.7, near->clip->Length()) << "still sounding";
    EXPECT_GT(near->Time(), 0.6f);
    PlaySound::Instance()->PachyStuk();
    // Exactly zero, as no frame has run since the second knock.
    EXPECT_EQ(near->Time(), 0.0f);
    EXPECT_EQ(far->Time(), 0.0f);
    EXPECT_TRUE(near->IsPlaying());
    EXPECT_EQ(world.Plays("/StukSoundPosition").size(), 2u);
    EXPECT_EQ(world.Plays("/StukSoundPosition1").size(), 2u);
}

TEST(PlaySoundTest, TheLastToStartIsTheInstanceAndNoneOutlivesItsScene) {
    EpisodeWorld world;
    json park = Park();
    // Comes after "/Voices" in the scene and so starts later; it needs no places or clips to take
    // over as the instance.
    park.push_back({{"name", "LaterVoices"}, {"components", {{{"type", "PlaySound"}}}}});
    world.Load("Test", park);
    EXPECT_EQ(PlaySound::Instance(), EpisodeWorld::Get<PlaySound>("/LaterVoices"));
    world.Load("Other", json::array());
    EXPECT_EQ(PlaySound::Instance(), nullptr) << "an ended scene's schedule is not reachable";
    world.RunTo(100);
    // Looks at the whole trace, the first scene's part included. That scene ran one frame, well
    // short of its first sound at 2 s.
    EXPECT_TRUE(world.Times("audio.play").empty()) << "every chain ended with its scene";
}

TEST(PlaySoundTest, EachRunStartsWithoutAnInstance) {
    {
        EpisodeWorld world;
        world.Load("Test", Park());
        ASSERT_NE(PlaySound::Instance(), nullptr);
    }
    // The first world is gone by the end of its block, and this one loads no scene, so a leftover
    // instance would show here.
    EpisodeWorld world;
    EXPECT_EQ(PlaySound::Instance(), nullptr);
}

TEST(PlaySoundTest, ChainsGoOnPastMissingPlacesWithOneWordEach) {
    EpisodeWorld world;
    json objects = Park();
    objects.push_back({{"name", "Bare"}});
    objects.back().erase("components");
    for (auto& o : objects) {
        if (o["name"] == "Voices") {
            // Two ways to lack a place: a path to an object without a source, and a field that is
            // not there at all.
            o["components"][0]["SpinozaurPosition"] = "/Bare";
            o["components"][0].erase("Tropog1");
        }
    }
    world.Load("Test", objects);
    world.RunTo(60);
    const std::string log = world.LogText();
    auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    // In these 60 s the one is due every 10 s and the other five times, yet each is reported once.
    EXPECT_EQ(count("SpinozaurPosition (/Bare) has no audio source"), 1u) << log;
    EXPECT_EQ(count("Tropog1 is not set"), 1u) << log;
    // The chains after the missing places went on, and the others never stopped.
    EXPECT_EQ(world.Plays("/BrachioPosition").size(), 3u);
    EXPECT_TRUE(world.Plays("/SpinozaurPosition").empty());
    EXPECT_TRUE(world.Plays("/Tropog1").empty());
    // Started at 60 s, the link sounds at 73 and next at 86, so a run to 80 holds exactly one.
    PlaySound::Instance()->StartRoutine("StegoVoice1");
    world.RunTo(80);
    EXPECT_EQ(world.Plays("/StegozaurPosition").size(), 1u);
}

TEST(PlaySoundTest, ADeactivatedScheduleFallsSilentForGood) {
    EpisodeWorld world;
    world.Load("Test", Park());
    world.RunTo(30);
    SceneObject::FindByPath("/Voices")->SetActive(false);
    // Counts the plays of all places, so a chain that came back after the object is switched on
    // again would show, wherever it sounds.
    const size_t before = world.Times("audio.play").size();
    world.RunTo(60);
    SceneObject::FindByPath("/Voices")->SetActive(true);
    world.RunTo(120);
    EXPECT_EQ(world.Times("audio.play").size(), before);
}

TEST(PlaySoundTest, ShippedEpisodeCallsOutUntilItEnds) {
    EpisodeWorld world;
    world.LoadShipped("Epizode3");
    ASSERT_NE(PlaySound::Instance(), nullptr);
    world.RunTo(26.5);
    // The paddock's T-rex calls from its own voice (the roar it gives on reaching the
    // fence comes from there too); the animals this episode does not show have no
    // clip and stay silent.
    const auto roar = world.Times("physics.trigger", "path", "/FaceVolume");
    // The first roar depends on when the trigger is reached, so its time is read from the trace;
    // without an event there is nothing to index.
    ASSERT_FALSE(roar.empty());
    ExpectHeard(world, "TrexRoarer/Voice",
                {{roar[0], "TRexRoar"}, {14, "TRexWeakRoar"}, {26, "TRexRoar"}}, 26.5);
    for (const char* silent :
         {"Voices/TRexRoarPosition", "Voices/SpinozaurPosition", "Voices/Tropog1",
          "Voices/TriceMatka2Pos", "Voices/BrachioPosition", "Voices/TriceStaryPosition"}) {
        ExpectHeard(world, silent, {}, 26.5);
    }
    world.RunTo(27.5);
    ASSERT_EQ(world.Times("scene.active", "scene", "Black").size(), 1u);
    // The clock still counts from the episode's first frame although another scene is active now,
    // so the run below goes on to 60 s of that same clock.
    const size_t left = world.trace.Events().size();
    world.RunTo(60);
    for (size_t i = left; i < world.trace.Events().size(); ++i) {
        const auto& e = world.trace.Events()[i];
        EXPECT_NE(e.name, "audio.play") << "no voice after the episode: " << e.fields.dump();
    }
}

json Voice(float loopTime) {
    return json::array({{{"name", "Parasaur"},
                         {"components",
                          {{{"type", "AudioSource"}, {"clip", "ParasaurSound"}},
                           {{"type", "PlayVoice"}, {"LoopTime", loopTime}}}}}});
}

TEST(PlayVoiceTest, SoundsOncePerPeriodFromTheEndOfTheFirst) {
    struct Case {
        float loopTime;
        double until;
        std::vector<Heard> heard;
    };
    // A period of 0 sounds once a frame, the first time one frame after the start, so five frames
    // give five sounds.
    const Case cases[] = {
        {5, 21, Every(5, 5, "ParasaurSound", 21)},
        {7.5f, 31, Every(7.5, 7.5, "ParasaurSound", 31)},
        {0, 5 * kFrame, Every(kFrame, kFrame, "ParasaurSound", 5 * kFrame)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopTime);
        EpisodeWorld world;
        world.Load("Test", Voice(c.loopTime));
        world.RunTo(c.until);
        // One routine with a single wait per sound, so one frame of lateness per sound is allowed
        // instead of two.
        ExpectHeard(world, "Parasaur", c.heard, c.until, 1);
    }
}

TEST(PlayVoiceTest, StopsWithItsObjectAndDoesNotStartAgain) {
    EpisodeWorld world;
    world.Load("Test", Voice(5));
    world.RunTo(12);
    SceneObject::FindByPath("/Parasaur")->SetActive(false);
    world.RunTo(20);
    SceneObject::FindByPath("/Parasaur")->SetActive(true);
    world.RunTo(40);
    // The two are those at 5 and 10 s; neither the pause from 12 to 20 s nor the 20 s after it
    // adds another.
    EXPECT_EQ(world.Plays("/Parasaur").size(), 2u);
}

TEST(PlayVoiceTest, WithoutASourceSaysSoOnceAndKeepsItsPeriod) {
    EpisodeWorld world;
    world.Load("Test", json::array({{{"name", "Parasaur"},
                                     {"components", {{{"type", "PlayVoice"}, {"LoopTime", 5}}}}}}));
    // Six periods of 5 s pass, so a message per period would be found a second time by the search
    // below.
    world.RunTo(31);
    const std::string log = world.LogText();
    const size_t first = log.find("/Parasaur: no audio source");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("/Parasaur: no audio source", first + 1), std::string::npos) << log;
    EXPECT_EQ(EpisodeWorld::Get<PlayVoice>("/Parasaur")->RoutineCount(), 1u) << "still waiting";
}

}  // namespace
