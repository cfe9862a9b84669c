/*
 * Checks a camera rig whose 51 shakes are made at load as delayed tweens and whose impact sounds
 * follow one frame after each shake begins. Rig builds the scene and kRows holds the expected
 * timetable; ClipOf and VolumeOf turn a row's impact number into the sound to expect. Offset
 * measures the rig against kRest, so the angles in Rig and kRest must stay equal. The tests walk
 * the clock through the timetable, or take the rig away part-way, and compare its rotation and the
 * traced plays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "episodes/EpisodeWorld.h"
#include "episodes/ShakeCamera.h"
#include "platform/audio/AudioSource.h"

using namespace platform;
using namespace episodestest;

namespace {

// The rig starts turned, so that a shake about its own x axis is told apart
// from one about the world's.
json Rig(bool withSource = true) {
    json components = {{{"type", "ShakeCamera"},
                        {"impact1", "Step"},
                        {"impact3", "TrexStomp"},
                        {"impact4", "CameraImpact"},
                        {"impact5", "Crash"}}};
    if (withSource) {
        components.push_back({{"type", "AudioSource"}});
    }
    return json::array({{{"name", "Rig"}, {"rotation", {0, 30, 0}}, {"components", components}}});
}

const glm::quat kRest = EulerToQuat({0, 30, 0});

// Degrees the rig is turned away from its rest rotation, and about which
// of its own axes.
glm::vec3 Offset() {
    const glm::quat q = SceneObject::FindByPath("/Rig")->Rotation();
    // Multiplying by the inverse rest rotation from the left leaves the turn in the rig's own
    // axes; the other order would give it in the world's.
    const glm::quat d = glm::inverse(kRest) * q;
    const glm::vec3 axis(d.x, d.y, d.z);
    // A turn of 0.05 degrees has a half-angle cosine about 1e-7 below 1, near the limit of a
    // float, while its sine, 0.00044, keeps its digits. The angle takes abs(d.w) because q and -q
    // are the same rotation. The axis may then point the other way, so callers compare magnitudes.
    const float len = glm::length(axis);
    // From the sine part: exact for the tiny angles of a footstep.
    const float angle = glm::degrees(2.0f * std::atan2(len, std::abs(d.w)));
    // At rest the axis has length zero, and dividing by it would give NaN.
    return len < 1e-9f ? glm::vec3(0.0f) : axis / len * angle;
}

struct Row {
    double start;
    float amplitude;
    int impact;  // 1, 3, 4 or 5
};

// The footsteps as a player meets them: 140 s to 200.5 s, then 408.5 s to
// 443.5 s, growing heavier towards the end of each run.
const std::vector<Row> kRows = {
    {140, 0.05f, 1},   {142.5, 0.07f, 1}, {144.5, 0.1f, 1},  {146.5, 0.13f, 1}, {149.5, 0.15f, 1},
    {152.5, 0.17f, 1}, {156.5, 0.2f, 1},  {160.5, 0.23f, 1}, {164.6, 0.25f, 1}, {168.5, 0.27f, 1},
    {173, 0.3f, 3},    {177, 0.35f, 3},   {180, 0.5f, 3},    {184, 0.6f, 4},    {187, 0.8f, 4},
    {190, 1, 5},       {192.5, 1.2f, 5},  {195, 1, 5},       {199, 0.5f, 4},    {200.5, 0.5f, 3},
    {408.5, 0.5f, 3},  {409.5, 0.5f, 3},  {410.5, 0.25f, 1}, {411.5, 0.25f, 1}, {412.5, 0.25f, 1},
    {413.5, 0.25f, 1}, {414.5, 0.25f, 1}, {415.5, 0.25f, 1}, {416.5, 0.3f, 1},  {417.5, 0.3f, 1},
    {418.5, 0.3f, 1},  {419.5, 0.3f, 1},  {420.5, 0.3f, 1},  {421.5, 0.35f, 1}, {422.5, 0.35f, 1},
    {423.5, 0.35f, 1}, {424.5, 0.4f, 3},  {425.5, 0.4f, 3},  {426.5, 0.4f, 3},  {427.5, 0.45f, 3},
    {428.5, 0.45f, 3}, {430, 0.5f, 4},    {431, 0.5f, 4},    {432, 0.5f, 4},    {433, 0.5f, 4},
    {436, 0.5f, 4},    {437.5, 0.5f, 4},  {438.5, 0.5f, 4},  {440.5, 0.7f, 5},  {442, 0.7f, 5},
    {443.5, 0.7f, 5},
};

const char* ClipOf(int impact) {
    switch (impact) {
        case 1:
            return "Step";
        case 3:
            return "TrexStomp";
        case 4:
            return "CameraImpact";
        default:
            return "Crash";
    }
}

float VolumeOf(int impact) {
    switch (impact) {
        case 1:
            return 0.2f;
        case 3:
            return 0.4f;
        case 4:
            return 0.7f;
        default:
            return 1.0f;
    }
}

TEST(ShakeCameraTest, EachFootstepShakesAndSoundsOnItsFrame) {
    EpisodeWorld world;
    world.Load("Test", Rig());
    EXPECT_EQ(world.Times("tween.start", "kind", "shakeRotation").size(), 51u)
        << "every shake is made at the first frame";
    // Each shake's jitter is at most its amplitude, and the impact of a
    // row follows one frame after its shake begins.
    double heaviest = 0;
    size_t row = 0;
    for (double t = 139; t < 445.5; t += kFrame) {
        world.RunTo(t);
        const glm::vec3 off = Offset();
        EXPECT_LT(std::abs(off.y) + std::abs(off.z), 1e-3f) << "only about the own x axis, " << t;
        // Moves to the latest row that has begun. Starts lie at least a second apart and a shake
        // lasts one, so no two overlap and this row alone decides whether the rig may move. Before
        // 140 s it stays at row 0, whose window below is not open yet.
        while (row + 1 < kRows.size() && kRows[row + 1].start <= world.Elapsed() + 1e-6) {
            ++row;
        }
        const bool shaking = world.Elapsed() >= kRows[row].start - 1e-6 &&
                             world.Elapsed() < kRows[row].start + 1.0 - 1e-6;
        if (!shaking) {
            EXPECT_LT(std::abs(off.x), 1e-3f) << "at rest between shakes, " << t;
        } else {
            EXPECT_LE(std::abs(off.x), kRows[row].amplitude + 1e-3f) << t;
            heaviest = std::max(heaviest, double(std::abs(off.x)));
        }
    }
    // The limits above would also hold for a rig that stands still, so this asks for real
    // movement. Amplitudes go up to 1.2 degrees, at 192.5 s.
    EXPECT_GT(heaviest, 0.6) << "the strongest shakes reach beyond half a degree";

    const auto plays = world.Plays("/Rig");
    ASSERT_EQ(plays.size(), kRows.size());
    for (size_t i = 0; i < kRows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(plays[i].clip, ClipOf(kRows[i].impact));
        EXPECT_FLOAT_EQ(plays[i].volume, VolumeOf(kRows[i].impact));
        // The sound comes a frame after its shake, so one frame is taken off before comparing with
        // the row's start.
        ExpectFirstFrameAtOrAfter(plays[i].at - kFrame, static_cast<float>(kRows[i].start));
    }
    EXPECT_EQ(world.Times("tween.complete", "kind", "shakeRotation").size(), 51u);
}

TEST(ShakeCameraTest, FirstShakeShrinksToItsRestInOneSecond) {
    EpisodeWorld world;
    world.Load("Test", Rig());
    world.RunTo(140 - kFrame);
    EXPECT_EQ(SceneObject::FindByPath("/Rig")->Rotation(), kRest);
    float largestLate = 0;
    bool moved = false;
    for (double t = 140; t < 141 - 1e-6; t += kFrame) {
        world.RunTo(t);
        const float x = std::abs(Offset().x);
        // The shake lasts one second, so the seconds since its start are also the fraction done:
        // at p = 0.5 the limit is 0.05 * 0.5 = 0.025 degrees.
        const double p = world.Elapsed() - 140;
        EXPECT_LE(x, 0.05f * (1 - p) + 1e-4f) << "the jitter range shrinks linearly, " << t;
        moved = moved || x > 1e-4f;
        if (p >= 0.5 - 1e-6) {
            largestLate = std::max(largestLate, x);
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(largestLate, 0.025f + 1e-4f) << "half-way through, within 0.025 degrees";
    world.RunTo(141);
    EXPECT_EQ(SceneObject::FindByPath("/Rig")->Rotation(), kRest) << "exactly at rest";
}

TEST(ShakeCameraTest, StrongestShakeBringsTheHeaviestImpactAtFullVolume) {
    EpisodeWorld world;
    world.Load("Test", Rig());
    // The shake of 192.5 s has the largest amplitude in kRows, 1.2 degrees; its sound comes on the
    // next frame.
    world.RunTo(192.5 + kFrame);
    auto* source = EpisodeWorld::Get<AudioSource>("/Rig");
    EXPECT_EQ(source->clip->Name(), "Crash");
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST(ShakeCameraTest, TheSecondRunStepsEverySecondWithLightImpacts) {
    EpisodeWorld world;
    world.Load("Test", Rig());
    world.RunTo(424);
    std::vector<double> light;
    for (const auto& p : world.Plays("/Rig")) {
        // Between 410 and 424 s lie the rows from 410.5 to 423.5 s, 14 of them, each with impact
        // 1; at 424.5 s the heavier impact 3 takes over.
        if (p.at > 410 && p.at < 424) {
            EXPECT_EQ(p.clip, "Step");
            EXPECT_FLOAT_EQ(p.volume, 0.2f);
            light.push_back(p.at);
        }
    }
    ASSERT_EQ(light.size(), 14u);
    for (size_t i = 1; i < light.size(); ++i) {
        EXPECT_NEAR(light[i] - light[i - 1], 1.0, kFrame + 1e-6);
    }
}

TEST(ShakeCameraTest, LeftBeforeTheFirstStepNothingShakesOrSounds) {
    EpisodeWorld world;
    world.Load("Test", Rig());
    // One second before the first shake, so the tweens are still waiting when their scene is
    // replaced.
    world.RunTo(139);
    world.Load("Other", json::array());
    world.RunTo(300);
    EXPECT_TRUE(world.Times("audio.play").empty());
    EXPECT_TRUE(world.Times("tween.complete").empty());
}

TEST(ShakeCameraTest, AnImpactLandsOnlyWhenTheRigStillSounds) {
    struct Case {
        const char* name;
        bool withSource;
        int leave;  // at 140 s, as the first shake begins: 1 deactivate, 2 destroy
        size_t plays;
    };
    const Case cases[] = {{"no source", false, 0, 0},
                          {"rig deactivated", true, 1, 0},
                          {"rig destroyed", true, 2, 0},
                          {"rig kept", true, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodeWorld world;
        world.Load("Test", Rig(c.withSource));
        // Stops on the frame on which the first shake begins. Its sound is due one frame later, so
        // leaving now tests the gap between the two. A rig that stays is heard twice by 143 s, for
        // the shakes at 140 and 142.5 s.
        world.RunTo(140);
        if (c.leave == 1) {
            SceneObject::FindByPath("/Rig")->SetActive(false);
        } else if (c.leave == 2) {
            SceneObject::DestroyImmediate(SceneObject::FindByPath("/Rig"));
        }
        world.RunTo(143);
        EXPECT_EQ(world.Times("audio.play").size(), c.plays);
        if (!c.withSource) {
            EXPECT_NE(world.LogText().find("/Rig: no audio source"), std::string::npos)
                << world.LogText();
        }
    }
}

TEST(ShakeCameraTest, AnInactiveRigHoldsItsScheduleUntilItIsBack) {
    EpisodeWorld world;
    world.Load("Test", Rig());
    world.RunTo(100);
    // 100 s of the 140 s before the first shake have passed. The remaining 40 s run on from the
    // return at 150 s, which gives 190 s.
    SceneObject::FindByPath("/Rig")->SetActive(false);
    world.RunTo(150);
    SceneObject::FindByPath("/Rig")->SetActive(true);
    world.RunTo(200);
    const auto plays = world.Plays("/Rig");
    ASSERT_FALSE(plays.empty());
    // The rig's shakes count only its active time: the first comes 50 s late.
    ExpectFirstFrameAtOrAfter(plays[0].at - kFrame, 190);
}

}  // namespace
