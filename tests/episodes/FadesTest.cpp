/*
 * Runs scene fades in a simulated world and compares opacity, routine counts and traced events
 * with a timetable. A test loads a scene from JSON objects or in its shipped form, moves the clock
 * on with RunTo, then reads a component by its path or asks the world when an event such as
 * tween.start or scene.load happened. The first half covers a canvas group whose fade-out time
 * depends on the scene's name, the second a curtain whose image blackens slowly or appears at once
 * ahead of the load of Black.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "episodes/EpisodeWorld.h"
#include "episodes/FadeCamera.h"
#include "episodes/FadeInOut.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using namespace platform;
using namespace episodestest;

namespace {

json FaderObject() {
    return {
        {"name", "Fader"},
        {"components", {{{"type", "Canvas"}}, {{"type", "CanvasGroup"}}, {{"type", "FadeInOut"}}}}};
}

// The image starts opaque black, so a test that needs a clear curtain must lower its opacity
// first; imageEnabled = false hides it by switching the component off instead. The img field
// points back at the same object.
json CurtainObject(bool imageEnabled) {
    return {{"name", "Curtain"},
            {"components",
             {{{"type", "Canvas"}},
              {{"type", "Image"}, {"color", {0, 0, 0, 1}}, {"enabled", imageEnabled}},
              {{"type", "FadeCamera"}, {"img", "/Curtain"}}}}};
}

float GroupAlpha() {
    return EpisodeWorld::Get<CanvasGroup>("/Fader")->Alpha();
}

float CurtainAlpha() {
    return EpisodeWorld::Get<Image>("/Curtain")->GetColor().a;
}

// When a scene's fader began its fade-out, or -1.
double FadeOutStart(const EpisodeWorld& world) {
    // The fader's first tween is the fade-in and its second the fade-out, so fewer than two starts
    // means that no fade-out has begun yet.
    const auto starts = world.Times("tween.start", "path", "/Fader");
    return starts.size() < 2 ? -1 : starts[1];
}

TEST(FadeInOutTest, FadesInAtStartAndOutAtTheEpisodesOwnTime) {
    struct Case {
        const char* scene;
        double fadeOut;  // -1: the scene has none
    };
    // The scene's name alone picks the delay, and its case counts: Epizode3 fades out at 25 s,
    // while epizode3 gets no fade-out at all.
    const Case cases[] = {
        {"Epizode1", 119},  {"Epizode2", 54},    {"Epizode3", 25},   {"Epizode4", 100},
        {"Epizode5", 90},   {"Epizode6", 125.5}, {"Epizode7", 35},   {"Epizode8", 51},
        {"Epizode9", 73},   {"Epizode10", 53},   {"Epizode11", 124}, {"Epizode12", 61.5},
        {"IslandPark", -1}, {"epizode3", -1},    {"Epizode13", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EpisodeWorld world;
        world.Load(c.scene, json::array({FaderObject()}));
        EXPECT_EQ(world.Times("tween.start", "path", "/Fader").size(), 1u) << "the fade-in";
        // The extra frame lets the two-second tween reach its end, where the opacity must be
        // exactly 0 rather than close to it.
        world.RunTo(2.0 + kFrame);
        EXPECT_EQ(GroupAlpha(), 0.0f) << "clear 2 s after the start";
        if (c.fadeOut < 0) {
            // 140 s lies past the latest fade-out of the table, 125.5 s plus two seconds of
            // fading, so a delay taken from another scene would show here.
            world.RunTo(140);
            EXPECT_EQ(FadeOutStart(world), -1);
            EXPECT_EQ(GroupAlpha(), 0.0f);
            EXPECT_EQ(EpisodeWorld::Get<FadeInOut>("/Fader")->RoutineCount(), 0u);
            continue;
        }
        world.RunTo(c.fadeOut - kFrame);
        EXPECT_EQ(GroupAlpha(), 0.0f) << "still clear just before the fade-out";
        world.RunTo(c.fadeOut + 2.0 + kFrame);
        ExpectFirstFrameAtOrAfter(FadeOutStart(world), c.fadeOut);
        EXPECT_EQ(GroupAlpha(), 1.0f) << "black 2 s after the fade-out began";
        EXPECT_FLOAT_EQ(EpisodeWorld::Get<FadeInOut>("/Fader")->time, c.fadeOut);
    }
}

TEST(FadeInOutTest, BothFadesStartSlowAndFinishFast) {
    EpisodeWorld world;
    world.Load("Epizode3", json::array({FaderObject()}));
    // At 1.0 s the fade-in is half-way, p = 0.5, so 2^-5 = 0.031 of the opacity is gone and 0.969
    // is left, inside 0.95 to 0.98. The fade-out climbs the same curve from 25 s on: at 26.0 s the
    // opacity has risen to 0.031, inside 0.02 to 0.05.
    struct Sample {
        double at;
        float low, high;  // the group's opacity lies within
    };
    // 2^(10 (p - 1)): 1/32 of the way half-way through, all of it at the end.
    const Sample samples[] = {
        {0.5, 0.99f, 1.0f}, {1.0, 0.95f, 0.98f}, {1.9, 0.0f, 0.75f},   {2.1, 0.0f, 0.0f},
        {24.9, 0.0f, 0.0f}, {25.5, 0.0f, 0.01f}, {26.0, 0.02f, 0.05f}, {26.9, 0.25f, 1.0f},
        {27.1, 1.0f, 1.0f}, {60.0, 1.0f, 1.0f},
    };
    for (const Sample& s : samples) {
        world.RunTo(s.at);
        SCOPED_TRACE(s.at);
        EXPECT_GE(GroupAlpha(), s.low);
        EXPECT_LE(GroupAlpha(), s.high);
    }
}

TEST(FadeInOutTest, WithoutCanvasGroupSaysSoAndTheEpisodeRunsOn) {
    EpisodeWorld world;
    world.Load("Epizode3",
               json::array({{{"name", "Fader"}, {"components", {{{"type", "FadeInOut"}}}}}}));
    world.RunTo(28);
    EXPECT_NE(world.LogText().find("/Fader: no canvas group"), std::string::npos)
        << world.LogText();
    // Both tweens still start on the object, at 0 s and 25 s: the missing group costs the visible
    // change, not the schedule.
    EXPECT_EQ(world.Times("tween.start", "path", "/Fader").size(), 2u);
}

TEST(FadeInOutTest, DeactivatedFaderFadesNoMoreAndThenStaysBlackOrClear) {
    EpisodeWorld world;
    world.Load("Epizode3", json::array({FaderObject()}));
    // At 10 s the fade-in is over and the fade-out is still waiting for 25 s, so switching the
    // object off now ends a wait and not a running tween.
    world.RunTo(10);
    SceneObject::FindByPath("/Fader")->SetActive(false);
    world.RunTo(30);
    EXPECT_EQ(FadeOutStart(world), -1) << "the waiting fade-out ended with the object";
    SceneObject::FindByPath("/Fader")->SetActive(true);
    world.RunTo(40);
    EXPECT_EQ(FadeOutStart(world), -1) << "and is not scheduled again";
    EXPECT_EQ(GroupAlpha(), 0.0f);
}

TEST(FadeInOutTest, ShippedEpisodeFadesInAndOutBeforeBlack) {
    EpisodeWorld world;
    world.LoadShipped("Epizode3");
    world.RunTo(kFrame);
    EXPECT_GT(GroupAlpha(), 0.99f) << "black at the start";
    world.RunTo(2.0);
    EXPECT_EQ(GroupAlpha(), 0.0f);
    world.RunTo(25.0 - kFrame);
    EXPECT_EQ(GroupAlpha(), 0.0f);
    world.RunTo(27.0);
    EXPECT_EQ(GroupAlpha(), 1.0f) << "black as Black starts loading";
    // The fade-out begins at 25 s and takes two seconds, so it ends just as the load is due. With
    // no load traced, at(0) throws and the test fails.
    ExpectFirstFrameAtOrAfter(world.Times("scene.load", "scene", "Black").at(0), 27.0);
}

TEST(FadeCameraTest, FadeInSetsBlackWithTheGivenOpacity) {
    EpisodeWorld world;
    world.Load("Test", json::array({CurtainObject(true)}));
    auto* fade = EpisodeWorld::Get<FadeCamera>("/Curtain");
    for (float v : {0.0f, 0.25f, 1.0f}) {
        fade->fadeIN(v);
        EXPECT_EQ(fade->color, (Color{0, 0, 0, v}));
        EXPECT_EQ(EpisodeWorld::Get<Image>("/Curtain")->GetColor(), (Color{0, 0, 0, v}));
    }
}

TEST(FadeCameraTest, FadeInWithoutImageKeepsTheColourOnly) {
    EpisodeWorld world;
    world.Load("Test",
               json::array({{{"name", "Curtain"}, {"components", {{{"type", "FadeCamera"}}}}}}));
    auto* fade = EpisodeWorld::Get<FadeCamera>("/Curtain");
    fade->fadeIN(0.5f);
    EXPECT_EQ(fade->color, (Color{0, 0, 0, 0.5f}));
}

TEST(FadeCameraTest, FadeOutWaitsThreeSecondsThenBlackensOverTwo) {
    EpisodeWorld world;
    world.Load("Test", json::array({CurtainObject(true)}));
    // The curtain loads with opacity 1; without this call the samples that expect a clear image
    // would fail.
    EpisodeWorld::Get<FadeCamera>("/Curtain")->fadeIN(0.0f);
    world.RunTo(1);
    // Called at 1 s, so the samples count from there. After 4.0 s, three have gone to the wait and
    // one to the fade, which is half-way at 2^-5 = 0.031.
    EpisodeWorld::Get<FadeCamera>("/Curtain")->CallMethod("FadeOut");
    struct Sample {
        double after;
        float low, high;
    };
    const Sample samples[] = {{1.0, 0, 0},         {2.9, 0, 0},        {3.5, 0.0f, 0.01f},
                              {4.0, 0.02f, 0.05f}, {4.9, 0.25f, 1.0f}, {5.0 + kFrame, 1, 1}};
    for (const Sample& s : samples) {
        world.RunTo(1 + s.after);
        SCOPED_TRACE(s.after);
        EXPECT_GE(CurtainAlpha(), s.low);
        EXPECT_LE(CurtainAlpha(), s.high);
    }
    EXPECT_TRUE(world.Times("scene.load", "scene", "Black").empty()) << "a fade out loads nothing";
}

TEST(FadeCameraTest, EndSequenceShowsTheImageThenLoadsBlackThreeSecondsLater) {
    struct Case {
        const char* scene;
        double fadeAfter;  // FadeAfterTime's argument; -1: not called
        double shown;      // -1: never
    };
    const Case cases[] = {
        {"Epizode12", -1, 61.5},  // by itself
        {"Test", 10, 10},         // bound by a scene
        {"Epizode11", -1, -1},    // elsewhere it waits to be told
        {"Test", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.fadeAfter));
        EpisodeWorld world;
        world.Load(c.scene, json::array({CurtainObject(false)}));
        auto* fade = EpisodeWorld::Get<FadeCamera>("/Curtain");
        if (c.fadeAfter >= 0) {
            fade->StartRoutine("FadeAfterTime", MethodArg(c.fadeAfter));
        }
        if (c.shown < 0) {
            world.RunTo(70);
            EXPECT_EQ(fade->RoutineCount(), 0u);
            EXPECT_FALSE(EpisodeWorld::Get<Image>("/Curtain")->Enabled());
            EXPECT_TRUE(world.Times("scene.load", "scene", "Black").empty());
            continue;
        }
        if (c.shown > 0) {
            world.RunTo(c.shown - kFrame);
            EXPECT_FALSE(EpisodeWorld::Get<Image>("/Curtain")->Enabled());
        }
        world.RunTo(c.shown + kFrame);
        EXPECT_TRUE(EpisodeWorld::Get<Image>("/Curtain")->Enabled());
        const auto shownAt = world.Times("component.enabled", "component", "Image");
        ASSERT_EQ(shownAt.size(), 1u);
        ExpectFirstFrameAtOrAfter(shownAt[0], c.shown);
        world.RunTo(c.shown + 3.5);
        const auto loads = world.Times("scene.load", "scene", "Black");
        ASSERT_EQ(loads.size(), 1u) << world.LogText();
        // Two waits run in a row, the one for the image and the three seconds after it, and each
        // may end up to a frame late. In Epizode12 the load is thus due from 64.5 s until two
        // frames later; 1e-6 takes up rounding.
        EXPECT_GE(loads[0], c.shown + 3.0 - 1e-6);
        EXPECT_LT(loads[0], c.shown + 3.0 + 2 * kFrame + 1e-6);
        EXPECT_EQ(world.Times("scene.load", "mode", "background").size(), 1u);
        world.Step(3);
        EXPECT_EQ(world.Times("scene.active", "scene", "Black").size(), 1u);
    }
}

TEST(FadeCameraTest, LeftOrDeactivatedBeforeItsEndLoadsNothing) {
    EpisodeWorld world;
    world.Load("Epizode12", json::array({CurtainObject(false)}));
    // 62 s falls between the image's appearance at 61.5 s and the load due at 64.5 s.
    world.RunTo(62);
    ASSERT_TRUE(EpisodeWorld::Get<Image>("/Curtain")->Enabled());
    SceneObject::FindByPath("/Curtain")->SetActive(false);
    world.RunTo(70);
    EXPECT_TRUE(world.Times("scene.load", "scene", "Black").empty())
        << "the wait for Black ended with the object";
}

TEST(FadeCameraTest, ShippedLastEpisodeShowsItsCurtainBeforeTheSceneEnds) {
    EpisodeWorld world;
    world.LoadShipped("Epizode12");
    // Late enough for the image at 61.5 s and the scene's own load at 63.5 s, but before 64.5 s,
    // when the curtain's wait would end.
    world.RunTo(64.0);
    const auto shown = world.Times("component.enabled", "path", "/Curtain");
    ASSERT_EQ(shown.size(), 1u);
    ExpectFirstFrameAtOrAfter(shown[0], 61.5);
    // The scene's own end timer loads Black at 63.5 s, before the curtain's.
    ExpectFirstFrameAtOrAfter(world.Times("scene.load", "scene", "Black").at(0), 63.5);
}

}  // namespace
