/*
 * Loads small JSON scenes into a simulated ride world and checks how the coaster controller fills
 * a track with trains. At load the controller clones the template carts once per extra train,
 * gives each clone a start delay from a spacing table, and lists the first train's carts followed
 * by the clones in two parallel lists, cartAnimations and trainIndices. The tests then read clip
 * times through those lists while speed, rewind, fast-forward and reset act on them. Scenes must
 * be loaded before the controller is looked up, and times are compared after a counted number of
 * frames at 60 per second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/ClipPlayer.h"
#include "platform/ui/Button.h"
#include "rides/AnimationDelay.h"
#include "rides/CoasterControllerSWLXR.h"
#include "rides/RideWorld.h"

using namespace platform;
using ridetest::json;
using ridetest::RideWorld;

namespace {

const char kClip[] = "WoodenCart";  // about 110 s

// The delay flag decides whether the cart gets an AnimationDelay. The controller needs that
// component on a template, but a first-train cart may do without it.
json Cart(const std::string& name, bool active = true, bool delay = true) {
    json components = {{{"type", "ClipPlayer"}, {"clip", kClip}}};
    if (delay) {
        components.push_back({{"type", "AnimationDelay"}});
    }
    return {{"name", name}, {"active", active}, {"components", components}};
}

// A coaster with a first train of two carts (the lead one without an
// AnimationDelay) and two inactive template carts.
json Coaster(const json& controller) {
    json fields = {{"type", "CoasterControllerSWLXR"},
                   {"trainPrefab", {"/Templates/T1", "/Templates/T2"}},
                   {"firstTrain", {"/Train/Lead", "/Train/Tail"}}};
    // The test's keys replace the defaults whole, so a test that passes trainPrefab or firstTrain
    // supplies the complete list and not an addition to it.
    fields.update(controller);
    return json::array(
        {{{"name", "Coaster"}, {"components", {fields}}},
         {{"name", "Train"}, {"children", {Cart("Lead", true, false), Cart("Tail")}}},
         {{"name", "Templates"}, {"children", {Cart("T1", false), Cart("T2", false)}}}});
}

CoasterControllerSWLXR& Controller() {
    return RideWorld::Get<CoasterControllerSWLXR>("/Coaster");
}

// The state is dereferenced unchecked, so the player must already hold the kClip state, as the
// carts made by Cart do.
ClipState& StateOf(ClipPlayer& player) {
    return *player.State(kClip);
}

TEST(CoasterControllerSWLXRTest, CopiesAreSpacedByTheTableEntryForTheNumberOfTrains) {
    struct Case {
        int trains;
        std::vector<float> copyDelays;  // per copy 1, 2, ...
    };
    // A row for n trains lists n - 1 delays, because the first train is no copy. Within a row the
    // delays are multiples of one step: with four trains the step is 17.25 s, giving 17.25, 34.5
    // and 51.75.
    for (const Case& c : {Case{1, {}}, Case{2, {48.5f}}, Case{3, {24.25f, 48.5f}},
                          Case{4, {17.25f, 34.5f, 51.75f}}}) {
        SCOPED_TRACE(c.trains);
        RideWorld world;
        world.Load(Coaster({{"trains", c.trains}}));
        auto& controller = Controller();
        // The two zeros stand for the first train's carts, and each copy adds its number twice,
        // once per template cart. Three trains give 0, 0, 1, 1, 2, 2.
        std::vector<int> indices = {0, 0};
        for (size_t l = 1; l <= c.copyDelays.size(); ++l) {
            indices.insert(indices.end(), {int(l), int(l)});
        }
        EXPECT_EQ(controller.trainIndices, indices);
        ASSERT_EQ(controller.cartAnimations.size(), indices.size());
        EXPECT_EQ(&controller.cartAnimations[0]->Owner(), &RideWorld::Object("/Train/Lead"));
        EXPECT_EQ(&controller.cartAnimations[1]->Owner(), &RideWorld::Object("/Train/Tail"));
        EXPECT_EQ(world.Object("/Coaster").ChildCount(), 2 * c.copyDelays.size());
        // Clones start at entry 2, after the two first-train carts. For k = 4 the train index is
        // 2, so the expected delay is copyDelays[1], since copies count from 1 and the vector from
        // 0.
        for (size_t k = 2; k < indices.size(); ++k) {
            SceneObject& clone = controller.cartAnimations[k]->Owner();
            EXPECT_EQ(clone.Parent(), &world.Object("/Coaster"));
            // The templates are inactive, so a clone has to be switched on by the build or it
            // would never play.
            EXPECT_TRUE(clone.ActiveSelf());
            EXPECT_EQ(clone.Name(), k % 2 == 0 ? "T1" : "T2") << "template order within a copy";
            EXPECT_FLOAT_EQ(clone.GetComponent<AnimationDelay>()->delay,
                            c.copyDelays[size_t(indices[k] - 1)]);
        }
        EXPECT_FALSE(controller.Enabled()) << "switched off once built";
        EXPECT_FALSE(world.Object("/Templates/T1").ActiveSelf()) << "templates stay as they are";
    }
}

TEST(CoasterControllerSWLXRTest, EachCopyRunsItsOffsetAheadOfTheFirstTrainOnTheSameTrack) {
    RideWorld world;
    world.Load(Coaster({{"trains", 3}}));
    world.Step(120);
    auto& controller = Controller();
    // After 120 frames the lead cart is about 2 s into its clip, so the copies should stand near
    // 26.25 s and 50.5 s. Comparing against the lead's own time keeps start-up frames out of the
    // expectation.
    const float lead = StateOf(*controller.cartAnimations[0]).Time();
    EXPECT_NEAR(lead, 2.0f, 0.05f);
    for (size_t k = 2; k < controller.cartAnimations.size(); ++k) {
        ClipPlayer& player = *controller.cartAnimations[k];
        const float expected = 24.25f * float(controller.trainIndices[k]);
        // The clone starts at its offset the frame after it was made.
        EXPECT_NEAR(StateOf(player).Time() - lead, expected, 1.0f / 60 + 1e-3f);
        // The clones hang under the coaster and not under the train, so this checks that the
        // change of parent does not shift them off the path the clip describes.
        const glm::vec3 onTrack = StateOf(player).Clip().PositionAt(StateOf(player).LocalTime());
        EXPECT_LT(glm::distance(player.Owner().Position(), onTrack), 1e-3f);
    }
}

TEST(CoasterControllerSWLXRTest, GivesEveryCartTheAnimationSpeed) {
    RideWorld world;
    world.Load(Coaster({{"trains", 2}, {"animationSpeed", 2.0}}));
    for (auto& player : Controller().cartAnimations) {
        EXPECT_FLOAT_EQ(StateOf(*player).Speed(), 2.0f) << player->Owner().Path();
    }
    // The speed is written to the template as well as to the carts in the list.
    EXPECT_FLOAT_EQ(StateOf(world.Get<ClipPlayer>("/Templates/T1")).Speed(), 2.0f);
    // One second of frames at double speed moves the clip by 2 s.
    world.Step(60);
    EXPECT_NEAR(StateOf(*Controller().cartAnimations[0]).Time(), 2.0f, 0.05f);
}

// Check exists in two forms: the one run at load logs its finding, the other hands the text back
// through its argument. Their wording differs in places, for example in the "Unable to execute."
// prefix, so each case holds both. Cart numbers count from 0, so "cart 1" is the second entry.
TEST(CoasterControllerSWLXRTest, AFaultyTemplateBuildsNothingAndSaysWhichCart) {
    struct Case {
        const char* name;
        json prefab;
        std::string logged;
        std::string message;  // of Check(out message)
    };
    const std::string noArray =
        "Unable to execute.\n Train prefabs are missing. Try to reload prefab, reassign script "
        "or assign train prefabs manually.";
    const Case cases[] = {
        {"no templates", json::array(), noArray, noArray},
        {"second entry empty",
         {"/Templates/T1", nullptr, "/Templates/T2"},
         "Unable to execute.\n Train prefab cart nr: 1 is missing. please assign a prefab.",
         "train prefab cart nr: 1 is missing. please assign a prefab."},
        {"no delay on the second",
         {"/Templates/T1", "/Train/Lead"},
         "Unable to execute.\n Animation or animation delay component is missing on prefab "
         "cart 1. A prefab cart must use these components.",
         "Animation or animation delay component is missing on prefab cart 1. A prefab cart "
         "must use these components."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideWorld world;
        world.Load(Coaster({{"trainPrefab", c.prefab}}));
        EXPECT_EQ(world.log.Count(c.logged), 1);
        auto& controller = Controller();
        EXPECT_TRUE(controller.cartAnimations.empty());
        EXPECT_EQ(world.Object("/Coaster").ChildCount(), 0u);
        // A successful build switches the controller off, so staying enabled shows that the build
        // was given up.
        EXPECT_TRUE(controller.Enabled());
        // The old text proves that Check overwrites the argument instead of leaving or extending
        // it.
        std::string message = "stale";
        EXPECT_FALSE(controller.Check(message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(world.log.Count(c.logged), 1) << "the out form logs nothing";
        world.Step(60);
        EXPECT_NEAR(StateOf(world.Get<ClipPlayer>("/Train/Lead")).Time(), 1.0f, 0.02f)
            << "the first train runs alone";
    }
}

TEST(CoasterControllerSWLXRTest, ACheckThatPassesGivesTheEmptyText) {
    RideWorld world;
    world.Load(Coaster(json::object()));
    std::string message = "stale";
    EXPECT_TRUE(Controller().Check(message));
    EXPECT_EQ(message, "");
}

TEST(CoasterControllerSWLXRTest, SpeedZeroHoldsEveryCartAndOneResumesFromThere) {
    RideWorld world;
    world.Load(Coaster({{"trains", 2}}));
    // Running half a second first lets the clones take up their offsets, so the held times are
    // those of a train already under way.
    world.Step(30);
    auto& controller = Controller();
    controller.SetSpeed(0.0f);
    std::vector<float> held;
    for (auto& p : controller.cartAnimations) {
        held.push_back(StateOf(*p).Time());
    }
    world.Step(60);
    for (size_t k = 0; k < held.size(); ++k) {
        EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[k]).Time(), held[k]);
    }
    controller.SetSpeed(1.0f);
    world.Step(60);
    for (size_t k = 0; k < held.size(); ++k) {
        EXPECT_NEAR(StateOf(*controller.cartAnimations[k]).Time(), held[k] + 1.0f, 1e-3f);
    }
    // SetSpeed also stores the value in the field, so the field agrees with the speed the carts
    // run at.
    EXPECT_FLOAT_EQ(controller.animationSpeed, 1.0f);
}

// With two trains the list is lead, tail, copy, copy. Rewind sends a cart to its AnimationDelay
// value, so the lead, which has none, keeps its 3 s while the tail returns to the component's
// default of 30 s.
TEST(CoasterControllerSWLXRTest, RewindPutsCartsWithADelayBackAndLeavesTheOthersRunning) {
    RideWorld world;
    world.Load(Coaster({{"trains", 2}}));
    world.Step(180);
    auto& controller = Controller();
    const float lead = StateOf(*controller.cartAnimations[0]).Time();
    controller.Rewind();
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[0]).Time(), lead) << "no AnimationDelay";
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[1]).Time(), 30.0f) << "its own default";
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[2]).Time(), 48.5f);
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[3]).Time(), 48.5f);
}

TEST(CoasterControllerSWLXRTest, FastForwardMovesPastTheOffsetInSecondsOrInPasses) {
    RideWorld world;
    world.Load(Coaster({{"trains", 2}}));
    auto& controller = Controller();
    controller.FastForward(10.0f, false);
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[2]).Time(), 58.5f);
    // Each fast-forward counts from the cart's offset and not from where the last one left it, so
    // the earlier 10 s are not added here.
    controller.FastForward(0.5f, true);
    // Half a lap of the clip past the 48.5 s offset: the trains keep their spacing.
    const float half = StateOf(*controller.cartAnimations[2]).Length() * 0.5f;
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[2]).Time(), 48.5f + half);
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[1]).Time(), 30.0f + half);
}

// An onClick entry here carries a single argument, so the choice between seconds and passes is
// made by the method name instead of a second parameter.
TEST(CoasterControllerSWLXRTest, SceneDataReachesFastForwardInSecondsAndInPasses) {
    RideWorld world;
    json objects = Coaster({{"trains", 2}});
    objects.push_back(
        {{"name", "Skip"},
         {"components",
          {{{"type", "Button"},
            {"onClick", {{{"target", "/Coaster"}, {"method", "FastForward"}, {"arg", 10}}}}}}}});
    objects.push_back(
        {{"name", "SkipPasses"},
         {"components",
          {{{"type", "Button"},
            {"onClick",
             {{{"target", "/Coaster"}, {"method", "FastForwardNormalized"}, {"arg", 0.5}}}}}}}});
    world.Load(objects);
    auto& controller = Controller();
    world.Get<Button>("/Skip").onClick.Invoke();
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[2]).Time(), 58.5f);
    world.Get<Button>("/SkipPasses").onClick.Invoke();
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[2]).Time(),
                    48.5f + StateOf(*controller.cartAnimations[2]).Length() * 0.5f);
}

TEST(CoasterControllerSWLXRTest, ResetReplacesTheCopiesAndRewinds) {
    RideWorld world;
    world.Load(Coaster({{"trains", 3}}));
    world.Step(120);
    auto& controller = Controller();
    // The Ref turns false once its object is destroyed, which lets the test tell a replaced clone
    // from one that was merely rewound.
    Ref<SceneObject> oldClone(&controller.cartAnimations[2]->Owner());
    controller.Reset();
    world.Step();
    EXPECT_FALSE(oldClone) << "old copies are removed";
    // Two copies of two carts make four children; a reset that left the old ones in place would
    // give eight.
    EXPECT_EQ(world.Object("/Coaster").ChildCount(), 4u);
    EXPECT_EQ(controller.trainIndices, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_TRUE(world.Object("/Train/Lead").ActiveSelf()) << "the first train stays";
    // The tolerance of 0.02 s covers the single frame, 1/60 s, that has run since the rewind.
    EXPECT_NEAR(StateOf(*controller.cartAnimations[1]).Time(), 30.0f, 0.02f);
    EXPECT_NEAR(StateOf(*controller.cartAnimations[4]).Time(), 48.5f, 0.02f);
}

TEST(CoasterControllerSWLXRTest, ResetBeforeAnyBuildDoesNothing) {
    RideWorld world;
    world.Load(Coaster({{"trainPrefab", json::array()}}));
    Controller().Reset();
    world.Step();
    EXPECT_EQ(world.Object("/Coaster").ChildCount(), 0u);
    EXPECT_TRUE(Controller().cartAnimations.empty());
}

TEST(CoasterControllerSWLXRTest, MoreTrainsThanTheTableSpacesAreCutToTheTableWithAMessage) {
    RideWorld world;
    world.Load(Coaster({{"trains", 6}}));
    EXPECT_TRUE(
        world.log.Contains("trains 6 needs a spacing the startDelay table (4 entries) "
                           "lacks; building 4 trains"));
    auto& controller = Controller();
    // Four trains leave copies 1 to 3, so the last index is 3 and its delay is three steps of
    // 17.25 s.
    EXPECT_EQ(controller.trainIndices.back(), 3);
    EXPECT_FLOAT_EQ(controller.cartAnimations.back()->Owner().GetComponent<AnimationDelay>()->delay,
                    51.75f);
}

TEST(CoasterControllerSWLXRTest, AnEmptyFirstTrainEntryIsSkippedWithAMessage) {
    RideWorld world;
    world.Load(Coaster({{"firstTrain", {"/Train/Lead", nullptr}}}));
    EXPECT_TRUE(world.log.Contains("a first-train entry is empty or has no clip player"));
    // The skipped entry leaves no gap: one first-train cart is followed directly by the two carts
    // of a copy. That copy comes from the controller's default, as the scene sets no train count.
    EXPECT_EQ(Controller().trainIndices, (std::vector<int>{0, 1, 1}));
}

TEST(CoasterControllerSWLXRTest, AResetWhoseCheckFailsLeavesTheFirstTrainAloneAndSafe) {
    RideWorld world;
    world.Load(Coaster({{"trains", 2}}));
    world.Step(60);
    auto& controller = Controller();
    // Emptying a template after a good build makes the check fail inside Reset, after the old
    // copies have already been given up.
    controller.trainPrefab[1] = nullptr;
    controller.Reset();
    world.Step();
    EXPECT_TRUE(world.log.Contains("Train prefab cart nr: 1 is missing"));
    EXPECT_EQ(world.Object("/Coaster").ChildCount(), 0u) << "the old copies are gone";
    ASSERT_EQ(controller.cartAnimations.size(), 4u) << "the old lists stay";
    // The entries of destroyed clones remain in the list as empty references, so any code walking
    // it must test each one before use.
    EXPECT_FALSE(controller.cartAnimations[2]);
    EXPECT_NEAR(StateOf(*controller.cartAnimations[1]).Time(), 30.0f, 0.02f) << "rewound";
    // These three calls walk the list with its two empty entries still in it. The tail goes back
    // to 30 s and then 1 s on, with no frame between, so 31 s is exact.
    controller.Rewind();
    controller.FastForward(1.0f, false);
    controller.SetSpeed(0.5f);
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[1]).Time(), 31.0f);
    EXPECT_FLOAT_EQ(StateOf(*controller.cartAnimations[0]).Speed(), 0.5f);
}

}  // namespace
