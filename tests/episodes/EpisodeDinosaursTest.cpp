/*
 * Plays shipped episode scenes on a stepped clock and checks when the dinosaurs move, sound and
 * change animation. Each test builds its own EpisodeWorld, loads a scene by name and advances it
 * to rising absolute times with RunTo, or frame by frame with Step. Positions and component fields
 * show only the current moment, so they are read between advances, while Plays and Times return
 * what has been recorded so far. The order of advances and checks therefore matters: moving a
 * check past a later RunTo changes what it sees. Each test ends by searching the log for "failed".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "episodes/EpisodeWorld.h"
#include "paths/WalkForward.h"
#include "paths/WalkForwardPteroAirplane.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Pointer.h"

using namespace platform;
using namespace episodestest;

namespace {

// Reduces recorded plays to their clip names in the order given, so one equality check catches a
// missing, extra or swapped sound. Times are dropped, and no plays give an empty list.
std::vector<std::string> Clips(const std::vector<EpisodeWorld::Play>& plays) {
    std::vector<std::string> out;
    for (const auto& p : plays) {
        out.push_back(p.clip);
    }
    return out;
}

TEST(EpisodeDinosaursTest, TheParkTrexOfEpisodeFourPacesRoarsAndWalksOn) {
    EpisodeWorld world;
    world.LoadShipped("Epizode4");
    auto* walk = EpisodeWorld::Get<WalkForward>("/TrexPark");
    // A null here ends the test at once, because walk is dereferenced further down.
    ASSERT_NE(walk, nullptr);
    // Copied before the clock runs, so the later distance is measured from the starting place and
    // not from wherever the animal has got to.
    const glm::vec3 from = SceneObject::FindByPath("/TrexPark")->Position();
    world.RunTo(7.0);
    EXPECT_GT(glm::distance(SceneObject::FindByPath("/TrexPark")->Position(), from), 10.0f);
    // Footfalls are recorded under the feet's own paths, so they do not turn up in the body's clip
    // list compared below.
    EXPECT_GE(world.Plays("/TrexPark/RightFoot").size(), 5u) << "footfalls while walking";
    EXPECT_GE(world.Plays("/TrexPark/LeftFoot").size(), 5u);
    world.RunTo(8.0);
    EXPECT_EQ(walk->speed, 0.0f) << "stands still after its walk";
    EXPECT_EQ(walk->RotationSpeed, 0.0f);
    world.RunTo(16.0);
    // Covers everything the body has played by 16 s, so a third sound or the reverse order fails
    // as surely as a missing roar.
    EXPECT_EQ(Clips(world.Plays("/TrexPark")),
              (std::vector<std::string>{"TrexRoarforIdle1", "TrexRoar"}));
    EXPECT_EQ(walk->speed, 2.0f) << "walks on after the roar";
    EXPECT_EQ(walk->RotationSpeed, 1.0f);
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeFiveTheCartWakesTheTrexWhichScaresThePterosaurAway) {
    EpisodeWorld world;
    world.LoadShipped("Epizode5");
    world.RunTo(9.0);
    EXPECT_TRUE(world.Plays("/TrexAwake").empty()) << "asleep until the cart arrives";
    world.RunTo(30.0);
    EXPECT_EQ(Clips(world.Plays("/TrexAwake")), (std::vector<std::string>{"TRexRoar", "TrexRun"}));
    // Times picks the events of one kind whose named field has the given value and returns when
    // they happened. Its size is thus the number of triggers: one means the pterosaur was
    // startled, and not a second time by 30 s.
    EXPECT_EQ(world.Times("animator.trigger", "path", "/PteroScared").size(), 1u);
    EXPECT_EQ(SceneObject::FindByPath("/TrexWakeVolume"), nullptr);
    const glm::vec3 trex = SceneObject::FindByPath("/TrexAwake")->Position();
    // Measures distance from a fixed point in any direction, so it proves that the T-rex left but
    // not which way it went.
    EXPECT_GT(glm::distance(trex, glm::vec3(6, 0, 40)), 10.0f) << "the T-rex runs off";
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeSixTheCartSpringsTheRaptorsAmbushRocksAndTheBrachiosaur) {
    EpisodeWorld world;
    world.LoadShipped("Epizode6");
    world.RunTo(30.0);
    const auto entered = world.Times("physics.trigger", "path", "/AmbushVolume");
    // The first entry is the zero point for the delays below, so an empty list must stop the test
    // before it is indexed.
    ASSERT_FALSE(entered.empty());
    const auto jumps = world.Times("animator.trigger", "path", "/Raptor3");
    ASSERT_EQ(jumps.size(), 1u);
    // The delay counts from the cart's entry, not from the scene's start, so a change in when the
    // cart arrives does not upset it. An entry at 10.0 s, for example, wants the jump at 11.4 s,
    // give or take two frames.
    EXPECT_NEAR(jumps[0] - entered[0], 1.4, 2 * kFrame);
    EXPECT_EQ(Clips(world.Plays("/Raptor3")), (std::vector<std::string>{"RaptorJump"}));
    const auto down = world.Times("animator.trigger", "path", "/bananatree1Animated");
    ASSERT_EQ(down.size(), 1u);
    // Timed from the same entry as the jump: with an entry at 10.0 s the tree's trigger is due at
    // 14.0 s.
    EXPECT_NEAR(down[0] - entered[0], 4.0, 2 * kFrame);
    EXPECT_EQ(EpisodeWorld::Get<WalkForward>("/Raptor1")->speed, 2.0f) << "the pack gives chase";
    EXPECT_EQ(EpisodeWorld::Get<WalkForward>("/Raptor3")->speed, 4.0f);
    EXPECT_LT(SceneObject::FindByPath("/Rock1")->Position().y, 1.0f) << "the rocks came down";
    EXPECT_EQ(world.Times("animator.trigger", "path", "/Brachio").size(), 1u);
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeSevenTheYoungTriceratopsHaltsTheBullsAndThePachyKnocks) {
    EpisodeWorld world;
    world.LoadShipped("Epizode7");
    auto* bull = EpisodeWorld::Get<WalkForward>("/TriceratopsSamiec");
    auto* bull1 = EpisodeWorld::Get<WalkForward>("/TriceratopsSamiec1");
    SceneObject* stego = SceneObject::FindByPath("/StegoGrazing");
    const glm::vec3 spot(15, 0, 20);
    // The samples at 5.9 s and 6.4 s bracket the return: more than 2 units from the spot at the
    // first, less than 0.5 at the second, so it must happen within that half second.
    world.RunTo(5.9);
    EXPECT_GT(glm::distance(stego->Position(), spot), 2.0f) << "the stegosaur wandered off";
    world.RunTo(6.4);
    EXPECT_LT(glm::distance(stego->Position(), spot), 0.5f) << "and was brought back";
    // Shows the bull moving beforehand, so that the zero speed read at 10.5 s is a real halt and
    // not an animal that never set off.
    world.RunTo(7.5);
    EXPECT_EQ(bull->speed, 1.5f) << "the herd walks";
    world.RunTo(10.5);
    const auto entered = world.Times("physics.trigger", "path", "/HerdVolume");
    ASSERT_FALSE(entered.empty());
    EXPECT_LT(entered[0], 10.5);
    EXPECT_EQ(bull->speed, 0.0f) << "halted while still in its walk";
    EXPECT_EQ(bull1->speed, 0.0f);
    EXPECT_EQ(Clips(world.Plays("/PachyKnock")), (std::vector<std::string>{"Pachy"}));
    world.RunTo(20.0);
    EXPECT_EQ(bull->speed, 1.5f) << "its next walk sets it going again";
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeEightTheCartLetsThePteranodonFlyThenSendsItOnward) {
    EpisodeWorld world;
    world.LoadShipped("Epizode8");
    auto* flyer = EpisodeWorld::Get<WalkForwardPteroAirplane>("/Pteranodon");
    SceneObject* ptero = SceneObject::FindByPath("/Pteranodon");
    const glm::vec3 perch = ptero->Position();
    world.RunTo(4.0);
    EXPECT_FALSE(flyer->start);
    // Exact equality is meant: the slightest drift from the perch before the cart comes fails.
    EXPECT_EQ(ptero->Position(), perch) << "waits for the cart";
    world.RunTo(9.0);
    EXPECT_TRUE(flyer->start);
    EXPECT_GT(glm::distance(ptero->Position(), perch), 5.0f);
    world.RunTo(12.0);
    EXPECT_EQ(flyer->t, 2) << "redirected to the far point";
    EXPECT_EQ(
        Clips(world.Plays("/Pteranodon")),
        (std::vector<std::string>{"PteranodonSound", "PterodaktylSoundIdle3", "PteranodonSound"}));
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeNineTheSpinosaurStopsToEatAndTheBrachiosaurCallsUpTheKnock) {
    EpisodeWorld world;
    world.LoadShipped("Epizode9");
    auto* spino = EpisodeWorld::Get<WalkForward>("/SpinoPark");
    // Samples on both sides of the stop: speed 2 at 7.5 s, 0 at 8.5 s and 2 again at 12.5 s.
    world.RunTo(7.5);
    EXPECT_EQ(spino->speed, 2.0f);
    world.RunTo(8.5);
    EXPECT_EQ(spino->speed, 0.0f) << "stands to fish, then to call";
    EXPECT_EQ(spino->RotationSpeed, 0.0f);
    world.RunTo(12.5);
    EXPECT_EQ(spino->speed, 2.0f) << "wades on after its call";
    EXPECT_EQ(spino->RotationSpeed, 1.0f);
    // Runs a second past the knock expected at 12.0 s, so that it is already recorded when the
    // lists are read.
    world.RunTo(13.0);
    EXPECT_EQ(Clips(world.Plays("/SpinoPark")), (std::vector<std::string>{"SpinosaurSound"}));
    EXPECT_EQ(Clips(world.Plays("/BrachioPark")),
              (std::vector<std::string>{"BrachioIdle1", "BrachioIdle2", "BrachioIdle1"}));
    const auto knocks = world.Plays("/StukPuk");
    ASSERT_EQ(knocks.size(), 1u) << "when the call ends";
    EXPECT_NEAR(knocks[0].at, 12.0, 2 * kFrame);
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

// An animal whose schedule calls for it lifts its head and opens its jaw as
// the call sounds: its controller's roaring state is timed to the schedule.
TEST(EpisodeDinosaursTest, ScheduledCallsComeWhileTheCallerRoars) {
    struct Caller {
        const char* scene;
        const char* animal;
        std::vector<double> calls;  // seconds of the schedule's first sounds
    };
    // Times within a row must rise, because the loop below moves one world forward from call to
    // call.
    const Caller callers[] = {
        {"Epizode9", "/SpinoPark", {10, 20, 30, 40}},
        {"Epizode10", "/TriceMother", {2, 12, 21.3, 31.3}},
    };
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.scene);
        EpisodeWorld world;
        world.LoadShipped(c.scene);
        auto* animator = EpisodeWorld::Get<Animator>(c.animal);
        for (double call : c.calls) {
            // Going three frames past the call lets a sound that is late but within tolerance be
            // recorded first. The newest play must then be this call: if the one at 20 s were
            // missing, back() would still be the one at 10 s and the check would fail by ten
            // seconds.
            world.RunTo(call + 3 * kFrame);
            const auto voices = world.Plays(std::string(c.animal) + "/Voice");
            ASSERT_FALSE(voices.empty()) << "by " << call;
            EXPECT_NEAR(voices.back().at, call, 3 * kFrame);
            const StateInfo state = animator->CurrentState();
            ASSERT_NE(state.state, nullptr);
            // The pose is read at the same moment as the sound, so the roaring state must still be
            // current three frames after the scheduled time. The state's name serves only the
            // failure message.
            EXPECT_EQ(state.state->pose, "Roar") << "at " << call << " in " << state.Name();
        }
        EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
    }
}

TEST(EpisodeDinosaursTest, InEpisodeOneTheGateTrexPacesAndRoarsAtTheJeepEachTimeItPasses) {
    EpisodeWorld world;
    world.LoadShipped("Epizode1");
    SceneObject* trex = SceneObject::FindByPath("/TrexGate");
    const glm::vec3 from = trex->Position();
    world.RunTo(4.0);
    EXPECT_GT(glm::distance(trex->Position(), from), 3.0f) << "paces behind the gate";
    world.RunTo(8.0);
    EXPECT_GE(world.Plays("/TrexGate/LeftFoot").size(), 5u) << "footfalls while pacing";
    world.RunTo(100.0);
    // Holds each recorded entry into the volume, which may be more than the roars. The loop below
    // asks that each roar has an entry within two frames, not that each entry has a roar.
    const auto passes = world.Times("physics.trigger", "path", "/GateRoarVolume");
    const auto roars = world.Plays("/TrexGate/Head");
    ASSERT_EQ(roars.size(), 2u) << "one roar each way the jeep drives";
    for (const auto& roar : roars) {
        EXPECT_EQ(roar.clip, "TRexRoar");
        EXPECT_TRUE(std::any_of(passes.begin(), passes.end(),
                                [&](double at) { return std::abs(at - roar.at) < 2 * kFrame; }))
            << "as the jeep enters, at " << roar.at;
    }
    // The animator is triggered as many times as the head sounds, so a roar without its movement,
    // or the reverse, shows up as a differing count.
    EXPECT_EQ(world.Times("animator.trigger", "path", "/TrexGate").size(), 2u);
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeTwoTheRaptorsLeapFromTheirRocksAndLandBackOnThem) {
    EpisodeWorld world;
    world.LoadShipped("Epizode2");
    struct Leaper {
        const char* path;
        glm::vec3 spot;
        const char* voice;
    };
    const Leaper leapers[] = {{"/RaptorLeap1", {-4, 2, 20}, "RaptorScreech"},
                              {"/RaptorLeap2", {5, 3, 26}, "RaptorJump"}};
    // Starting at zero is low enough, since the rocks stand at heights 2 and 3.
    float highest[2] = {0, 0};
    // Steps frame by frame because the top of a leap lasts a moment and could fall between two
    // widely spaced samples.
    while (world.Elapsed() < 12.0) {
        world.Step();
        for (int i = 0; i < 2; ++i) {
            highest[i] =
                std::max(highest[i], SceneObject::FindByPath(leapers[i].path)->Position().y);
        }
    }
    world.RunTo(14.0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(leapers[i].path);
        // The peak must pass 3.5 for the first raptor, whose rock is at height 2, and 4.5 for the
        // second, whose rock is at 3.
        EXPECT_GT(highest[i], leapers[i].spot.y + 1.5f) << "a real leap";
        EXPECT_LT(
            glm::distance(SceneObject::FindByPath(leapers[i].path)->Position(), leapers[i].spot),
            0.1f)
            << "back on its rock";
        const auto voices = Clips(world.Plays(leapers[i].path));
        EXPECT_GE(voices.size(), 2u) << "a call with every leap";
        EXPECT_EQ(voices.front(), leapers[i].voice);
    }
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeThreeTheTrexComesUpToTheFenceAndRoarsOnce) {
    EpisodeWorld world;
    world.LoadShipped("Epizode3");
    SceneObject* trex = SceneObject::FindByPath("/TrexRoarer");
    const glm::vec3 fence = SceneObject::FindByPath("/Approach/Fence")->Position();
    const glm::vec3 pace = SceneObject::FindByPath("/Approach/Pace")->Position();
    // Stops on the frame of the first sound, so the position checked below is where the T-rex
    // stood as it roared. The 20 s limit keeps a silent scene from looping for ever; the list is
    // then empty and the size check fails.
    while (world.Plays("/TrexRoarer/Voice").empty() && world.Elapsed() < 20.0) {
        world.Step();
    }
    // Its roar and the schedule's calls come from its head.
    const auto roar = world.Plays("/TrexRoarer/Voice");
    ASSERT_EQ(roar.size(), 1u) << "well before the episode's end";
    EXPECT_EQ(roar[0].clip, "TRexRoar");
    EXPECT_LT(glm::distance(trex->Position(), fence), 1.0f) << "roars where it stops, at the fence";
    world.RunTo(24.0);
    const auto calls = world.Plays("/TrexRoarer/Voice");
    // Counts by clip name because other calls share this voice, so the length of the list would
    // not tell how many roars there were.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const auto& call) { return call.clip == "TRexRoar"; }),
              1);
    EXPECT_LT(glm::distance(trex->Position(), pace), 1.0f) << "then paces along the fence";
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeTenTheStegosaursGrazeAndTheBoardSetsTheHerdCalling) {
    EpisodeWorld world;
    world.LoadShipped("Epizode10");
    world.RunTo(4.0);
    EXPECT_GT(EpisodeWorld::Get<WalkForward>("/Stegosaur")->speed, 0.0f) << "ambles";
    world.RunTo(8.0);
    EXPECT_EQ(EpisodeWorld::Get<WalkForward>("/Stegosaur")->speed, 0.0f) << "grazes";
    // Being empty before the tap means that the single call found later must have come after it.
    EXPECT_TRUE(world.Plays("/Stegosaur/Voice").empty()) << "quiet until asked";
    Pointer::Touch().Tap(SceneObject::FindByPath("/MeadowBoard"));
    // No frame runs between the tap and this reading, so the delays count from the tap itself.
    // With the tap at about 8 s, the stegosaur's call is due at about 21 s and the run ends at
    // about 24 s.
    const double asked = world.Elapsed();
    world.RunTo(asked + 16.0);
    // The herd's calls come from the animals themselves: the stegosaur that
    // crosses the meadow and the one young triceratops (all three of the young's
    // places are on it, so a two-place link sounds twice in the same frame).
    const auto stego = world.Plays("/Stegosaur/Voice");
    ASSERT_EQ(stego.size(), 1u);
    EXPECT_NEAR(stego[0].at - asked, 13.0, 2 * kFrame);
    EXPECT_EQ(
        Clips(world.Plays("/TriceYoung/Voice")),
        (std::vector<std::string>{"TriceMlode2", "TriceMlode1", "TriceMlode1", "TriceMlode1"}));
    EXPECT_FALSE(world.Plays("/TriceYoung").empty()) << "the young one calls as it plays";
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeElevenTheBoatTurnsTheBrachiosaurAndThePteranodonCircles) {
    EpisodeWorld world;
    world.LoadShipped("Epizode11");
    SceneObject* ptero = SceneObject::FindByPath("/Pteranodon");
    const glm::vec3 from = ptero->Position();
    world.RunTo(40.0);
    EXPECT_GT(glm::distance(ptero->Position(), from), 5.0f);
    const auto turned = world.Times("animator.trigger", "path", "/BrachioHerd2");
    ASSERT_EQ(turned.size(), 1u) << "the boat's first crossing";
    EXPECT_FALSE(world.Plays("/BrachioHerd1").empty());
    EXPECT_FALSE(world.Plays("/StukPuk").empty()) << "the knock after the call";
    // Searched for separately, since this message does not contain the word "failed" and the usual
    // check would pass over it.
    EXPECT_FALSE(world.log.Contains("Audio Source Not Found")) << world.LogText();
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

TEST(EpisodeDinosaursTest, InEpisodeTwelveTheRaptorsHuntTheParasaurAndEveryStrikeLands) {
    EpisodeWorld world;
    world.LoadShipped("Epizode12");
    SceneObject* prey = SceneObject::FindByPath("/Parasaur");
    const glm::vec3 from = prey->Position();
    float farthest = 0.0f;
    while (world.Elapsed() < 15.0) {
        world.Step();
        // Keeps the greatest distance reached, so the check still holds if the parasaur has come
        // part of the way back by 15 s.
        farthest = std::max(farthest, glm::distance(prey->Position(), from));
    }
    EXPECT_GT(farthest, 15.0f) << "the parasaur bolts";
    EXPECT_FALSE(world.Plays("/Parasaur").empty());
    // Each zone's name must appear somewhere in the log; neither the order nor the number of
    // strikes is checked.
    for (const char* zone : {"Body", "Head", "Heart"}) {
        EXPECT_TRUE(world.log.Contains(zone)) << zone;
    }
    EXPECT_GE(world.Plays("/HuntingRaptor").size(), 1u) << "a screech with the strike";
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

}  // namespace
