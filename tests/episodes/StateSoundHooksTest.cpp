/*
 * Runs animator hooks that start sounds, change a walk or sound a knock, and checks them through
 * the trace, the log and the component fields. A test loads a small scene with a root "Dino",
 * wraps one hook in a controller and puts an animator running it on that object, so the scene has
 * to be loaded first. Setting "Go" and stepping one frame enters "Act", where entry effects show;
 * about 0.6 s later the animator is back in "Idle", where exit effects show. Tests over several
 * hooks build a new world per case, which keeps one hook's log and trace out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "episodes/EpisodeWorld.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "paths/WalkForward.h"

using namespace platform;
using namespace episodestest;

namespace {

// Idle until "Go" (which may re-enter "Act"), then "Act" for half a second
// carrying `hook`, then back to Idle.
std::shared_ptr<const AnimatorController> ActController(const json& hook) {
    std::string error;
    // An exitTime of 1.0 on a 0.5 s state ends it after 0.5 s, so a wait of 0.6 s finds the
    // animator back in "Idle". A longer state here would break the tests that rely on that wait.
    auto controller =
        AnimatorController::Parse({{"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
                                   {"states",
                                    {{{"name", "Idle"}, {"length", 1}, {"loop", true}},
                                     {{"name", "Act"},
                                      {"length", 0.5},
                                      {"hooks", {hook}},
                                      {"transitions", {{{"to", "Idle"}, {"exitTime", 1.0}}}}}}},
                                   {"anyState", {{{"to", "Act"}, {"conditions", {"Go"}}}}}},
                                  std::string(hook["type"]) + "Test", error);
    // ASSERT_ macros need a function returning void, so this check is non-fatal: after a parse
    // error the test goes on with a null controller.
    EXPECT_TRUE(controller) << error;
    return controller;
}

// Gives the scene's "/Dino" an animator running `controller`.
Animator& Dinosaur(std::shared_ptr<const AnimatorController> controller) {
    SceneObject* dino = SceneObject::FindByPath("/Dino");
    // The object is off while the animator is added, so the controller is in place before the
    // animator first becomes active.
    dino->SetActive(false);
    auto* animator = dino->AddComponent<Animator>();
    animator->controller = std::move(controller);
    dino->SetActive(true);
    return *animator;
}

json DinoObject(const json& components) {
    return json::array({{{"name", "Dino"}, {"components", components}}});
}

// Speed and turn both start at 0.5. The walk hooks tested below set speeds of 0, 1, 2 or 3.5 and
// turns of 0 or 1, so a value still at 0.5 was left alone.
json WalkingSource() {
    return json::array(
        {{{"type", "AudioSource"}, {"clip", "Click"}, {"loop", true}, {"playOnEnable", true}},
         {{"type", "WalkForward"}, {"speed", 0.5}, {"RotationSpeed", 0.5}}});
}

// Lines below or beside the Error level do not count, so a hook may report a missing source and
// still pass as free of errors.
bool LogHasError(const EpisodeWorld& world) {
    for (const auto& line : world.log.Lines()) {
        if (line.level == LogLevel::Error) {
            return true;
        }
    }
    return false;
}

// Compares whole lines, not parts of them: the sound hooks' message and the knock's differ by just
// a trailing space.
int LinesExactly(const EpisodeWorld& world, const std::string& text) {
    int n = 0;
    for (const auto& line : world.log.Lines()) {
        n += line.text == text ? 1 : 0;
    }
    return n;
}

// One hook type with the name of the JSON field that holds its clip.
struct SoundHook {
    const char* type;
    const char* clipField;
    bool caught;  // a missing source logs "Audio Source Not Found" instead of failing
};

// Both names go into the hook's JSON as written, so their spelling has to be kept letter for
// letter. A new row is run by both sound tests.
const SoundHook kSoundHooks[] = {
    {"BrachioSoundIdle1", "BrachioIdle1", false},
    {"BrachioSoundIdle2", "BrachioIdle2", false},
    {"ParasaurIdleSound", "ParasaurSound", false},
    {"PteranodonFlySound", "PteranodonSound", false},
    {"PterodaktylPark", "PterodaktylSoundIdle3", true},
    {"SpinosaurEatSound", "SpinosaurSound", false},
    {"StegosaurSoundIdle", "StegosaurSound", false},
    {"TrexRoarIdle1", "TrexRoarforIdle1", false},
    {"TrexRoarIdle3", "TrexRoarforIdle3", false},
    {"TrexRoarStrong", "TrexRoar", false},
    {"TriceratopsOldSound", "TriceSoundOld", false},
    {"TriceratopsSoundIdle1", "TriceSoundIdle1", false},
    {"TriceratopsSoundIdle2", "TriceSoundIdle2", false},
    {"TriceratopsYoungSoundIdle2", "TriceSoundYoungIdle2", false},
    {"TriceratopsYoungSoundIdle3", "TriceSoundYoungIdle3", true},
    {"TropogSoundIdle2", "TropogSound", false},
};

TEST(StateSoundHooksTest, EnteringTheStatePlaysTheHooksClipInPlaceOfTheSourcesOwn) {
    for (const SoundHook& h : kSoundHooks) {
        SCOPED_TRACE(h.type);
        // The clip field names the clip it plays (the shipped clips carry the same names).
        const json hook = {{"type", h.type}, {h.clipField, h.clipField}};
        EpisodeWorld world;
        world.Load("Test", DinoObject(WalkingSource()));
        Animator& animator = Dinosaur(ActController(hook));
        world.Step(3);
        auto* source = EpisodeWorld::Get<AudioSource>("/Dino");
        // Makes sure the source still holds its own clip before the trigger, so the change seen
        // below comes from entering the state.
        ASSERT_EQ(source->clip->Name(), "Click");
        animator.SetTrigger("Go");
        world.Step();
        ASSERT_TRUE(animator.CurrentState().HasName("Act"));
        ASSERT_NE(source->clip, nullptr);
        EXPECT_EQ(source->clip->Name(), h.clipField);
        EXPECT_TRUE(source->IsPlaying());
        const auto plays = world.Plays("/Dino");
        ASSERT_FALSE(plays.empty());
        EXPECT_EQ(plays.back().clip, h.clipField);
        // One second outlasts the half-second state, so the play count taken during "Act" is
        // compared after the exit.
        world.RunTo(world.Elapsed() + 1.0);
        EXPECT_EQ(world.Plays("/Dino").size(), plays.size()) << "leaving the state plays nothing";
        EXPECT_FALSE(LogHasError(world)) << world.LogText();
    }
}

TEST(StateSoundHooksTest, WithoutAnAudioSourceOnlyTheQuietHooksSayAudioSourceNotFound) {
    for (const SoundHook& h : kSoundHooks) {
        SCOPED_TRACE(h.type);
        EpisodeWorld world;
        world.Load("Test", DinoObject(json::array()));
        // The hook names no clip and the object has no source.
        Animator& animator = Dinosaur(ActController({{"type", h.type}}));
        world.Step(2);
        animator.SetTrigger("Go");
        world.Step();
        EXPECT_EQ(LinesExactly(world, "Audio Source Not Found"), h.caught ? 1 : 0)
            << world.LogText();
        // The two outcomes exclude each other: a quiet hook writes its one line and no error, the
        // others log an error and not that line.
        EXPECT_EQ(LogHasError(world), !h.caught) << world.LogText();
        if (!h.caught) {
            EXPECT_TRUE(world.log.Contains(h.type)) << "the failure names the hook";
        }
        world.RunTo(world.Elapsed() + 0.6);
        EXPECT_TRUE(animator.CurrentState().HasName("Idle")) << "the animation carries on";
    }
}

TEST(StateSoundHooksTest, ARoarEnteredAgainStartsOverFromTheBeginning) {
    EpisodeWorld world;
    world.Load("Test", DinoObject(WalkingSource()));
    Animator& animator =
        Dinosaur(ActController({{"type", "TrexRoarStrong"}, {"TrexRoar", "TrexRoar"}}));
    world.Step(2);
    auto* source = EpisodeWorld::Get<AudioSource>("/Dino");
    animator.SetTrigger("Go");
    // The first frame enters "Act" and starts the roar at 0; the other 17 advance it to 17/60,
    // about 0.283 s. That is short of 0.5 s, so the next "Go" arrives while "Act" is still
    // running.
    world.Step(18);
    EXPECT_NEAR(source->Time(), 17.0 / 60.0, 1e-3);
    animator.SetTrigger("Go");
    world.Step();
    EXPECT_LT(source->Time(), 1e-6) << "the roar restarted";
    EXPECT_TRUE(source->IsPlaying());
    const auto plays = world.Plays("/Dino");
    ASSERT_GE(plays.size(), 3u);  // its own clip on enable, then two roars
    EXPECT_EQ(plays[plays.size() - 1].clip, "TrexRoar");
    EXPECT_EQ(plays[plays.size() - 2].clip, "TrexRoar");
}

// --- walk hooks ---------------------------------------------------------------

struct WalkHook {
    json hook;
    bool onEntry;  // acts when the state is entered; otherwise when it is left
    // The values expected once the hook has acted, not the ones the scene starts with.
    float speed;
    float rotationSpeed;  // 0.5: left as it was
};

TEST(StateWalkHooksTest, EachSetsTheWalkOnItsOwnSideOfTheState) {
    // Without a "speed" of its own DinoStartWalk sets 1, otherwise the given value, and it leaves
    // the turn alone. The hooks ending in "Park" set both fields, and do so on exit.
    const WalkHook cases[] = {
        {{{"type", "DinoStartWalk"}}, true, 1.0f, 0.5f},
        {{{"type", "DinoStartWalk"}, {"speed", 3.5}}, true, 3.5f, 0.5f},
        {{{"type", "DinoStopWalk"}}, true, 0.0f, 0.5f},
        {{{"type", "TrexStartWalkPark"}}, false, 2.0f, 1.0f},
        {{{"type", "SpinosaurStartWalkPark"}}, false, 2.0f, 1.0f},
        {{{"type", "TrexStopWalkPark"}}, false, 0.0f, 0.0f},
        {{{"type", "SpinosaurStopWalkPark"}}, false, 0.0f, 0.0f},
    };
    for (const WalkHook& c : cases) {
        SCOPED_TRACE(c.hook.dump());
        EpisodeWorld world;
        world.Load("Test", DinoObject(WalkingSource()));
        Animator& animator = Dinosaur(ActController(c.hook));
        world.Step(2);
        auto* walk = EpisodeWorld::Get<WalkForward>("/Dino");
        animator.SetTrigger("Go");
        world.Step();
        ASSERT_TRUE(animator.CurrentState().HasName("Act"));
        // Copied while "Act" is running, because the component's fields may change again when the
        // state is left.
        const float enteredSpeed = walk->speed;
        const float enteredTurn = walk->RotationSpeed;
        world.RunTo(world.Elapsed() + 0.6);
        ASSERT_TRUE(animator.CurrentState().HasName("Idle"));
        if (c.onEntry) {
            EXPECT_FLOAT_EQ(enteredSpeed, c.speed);
            EXPECT_FLOAT_EQ(enteredTurn, c.rotationSpeed);
        } else {
            EXPECT_FLOAT_EQ(enteredSpeed, 0.5f) << "entering changes nothing";
            EXPECT_FLOAT_EQ(enteredTurn, 0.5f);
        }
        // For an exit hook this is where its effect is checked; for an entry hook it shows that
        // the exit did not undo or repeat the change.
        EXPECT_FLOAT_EQ(walk->speed, c.speed) << "leaving changes nothing more";
        EXPECT_FLOAT_EQ(walk->RotationSpeed, c.rotationSpeed);
        EXPECT_FALSE(LogHasError(world)) << world.LogText();
    }
}

TEST(StateWalkHooksTest, StoppingTheWalkSoundsTheSourcesOwnClip) {
    EpisodeWorld world;
    world.Load("Test", DinoObject({{{"type", "AudioSource"}, {"clip", "TrexStomp"}},
                                   {{"type", "WalkForward"}, {"speed", 2}, {"RotationSpeed", 1}}}));
    Animator& animator = Dinosaur(ActController({{"type", "DinoStopWalk"}}));
    world.Step(2);
    // The source neither loops nor plays on enable, so it is silent until the hook acts and the
    // single play below must come from it.
    EXPECT_TRUE(world.Plays("/Dino").empty());
    animator.SetTrigger("Go");
    world.Step();
    const auto plays = world.Plays("/Dino");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "TrexStomp");
    EXPECT_EQ(EpisodeWorld::Get<WalkForward>("/Dino")->speed, 0.0f);
}

// The source is present, so the missing walk is what the hook fails on. The list mixes entry and
// exit hooks.
TEST(StateWalkHooksTest, ADinosaurWithoutAWalkIsAFailureTheAnimationSurvives) {
    for (const char* type :
         {"DinoStartWalk", "DinoStopWalk", "TrexStartWalkPark", "SpinosaurStopWalkPark"}) {
        SCOPED_TRACE(type);
        EpisodeWorld world;
        world.Load("Test", DinoObject({{{"type", "AudioSource"}, {"clip", "TrexStomp"}}}));
        Animator& animator = Dinosaur(ActController({{"type", type}}));
        world.Step(2);
        animator.SetTrigger("Go");
        // Covers both sides of the state: one frame to enter plus 0.5 s is about 0.52 s, inside
        // the 0.6 s.
        world.RunTo(world.Elapsed() + 0.6);
        EXPECT_TRUE(LogHasError(world));
        EXPECT_TRUE(world.log.Contains("WalkForward")) << world.LogText();
        EXPECT_TRUE(animator.CurrentState().HasName("Idle"));
    }
}

// --- the knock ------------------------------------------------------------------

TEST(StukPukTest, LeavingTheStateSoundsTheKnockerWhereverItIs) {
    EpisodeWorld world;
    world.Load("Test",
               json::array({{{"name", "Dino"}},
                            {{"name", "Rocks"}, {"children", {SoundPlace("StukPuk", "Pachy")}}}}));
    Animator& animator = Dinosaur(ActController({{"type", "StukPuk"}}));
    world.Step(2);
    animator.SetTrigger("Go");
    world.Step();
    // The hook is given no path, and the knocker is a child of another root than the animated
    // object.
    EXPECT_TRUE(world.Plays("/Rocks/StukPuk").empty()) << "nothing on entry";
    world.RunTo(world.Elapsed() + 0.6);
    const auto plays = world.Plays("/Rocks/StukPuk");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Pachy");
}

TEST(StukPukTest, WithNoKnockerItOnlySaysSo) {
    // A missing object and an object without a source must end in the same single message.
    for (const bool objectWithoutSource : {false, true}) {
        SCOPED_TRACE(objectWithoutSource ? "an object without a source" : "no object");
        EpisodeWorld world;
        json objects = json::array({{{"name", "Dino"}}});
        if (objectWithoutSource) {
            objects.push_back({{"name", "StukPuk"}});
        }
        world.Load("Test", objects);
        Animator& animator = Dinosaur(ActController({{"type", "StukPuk"}}));
        world.Step(2);
        animator.SetTrigger("Go");
        world.RunTo(world.Elapsed() + 0.6);
        // The trailing space belongs to the expected text; without it the exact comparison would
        // count 0.
        EXPECT_EQ(LinesExactly(world, "Audio Source Not Found "), 1) << world.LogText();
        EXPECT_FALSE(LogHasError(world));
        EXPECT_TRUE(world.Times("audio.play").empty());
    }
}

}  // namespace
