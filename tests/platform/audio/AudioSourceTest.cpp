/*
 * Plays short clips on audio sources in a simulated world and checks when they fall silent, what
 * is traced and logged, and how scene data names clips. The fixture builds a world and two clips,
 * Make puts a source on a new object, and FramesPlaying turns sound length into a number of
 * frames. The expected numbers rest on 60 frames to a second, so 30 steps are half a second. Play,
 * stop and volume events are read back from the world's trace by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSource* Make(const char* name, const AudioClip* clip) {
        auto* s = SceneObject::Create(name)->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
    // Frames until the source falls silent (at most `limit`).
    int FramesPlaying(AudioSource* s, int limit = 1000) {
        // The source is asked before each step, so one that is already silent gives 0. A result
        // equal to `limit` means it was still playing, as a looping source would be.
        int frames = 0;
        while (s->IsPlaying() && frames < limit) {
            world.Step();
            ++frames;
        }
        return frames;
    }

    testutil::TestWorld world;
    // Members are built anew for each test, so both clips are defined again under the same names
    // every time. They last 60 and 15 frames at pitch 1.
    const AudioClip* second = AudioClip::Define("TestSecond", 1.0);
    const AudioClip* beep = AudioClip::Define("TestBeep", 0.25);
};

TEST_F(AudioSourceTest, PlayingEndsWithTheClipsLengthOverPitchAndScaledTime) {
    AudioSource* s = Make("Gate", second);
    s->Play();
    EXPECT_EQ(FramesPlaying(s), 60) << "silent from the first frame at or past 1 s";
    // Twice the pitch halves the time: 1 s / 2 is 30 frames.
    s->pitch = 2.0f;
    s->Play();
    EXPECT_EQ(FramesPlaying(s), 30);
    s->pitch = 1.0f;
    s->Play();
    world.Step(30);
    // Half the clip has been heard by now. The 600 frames at scale 0 must not use up the other
    // half, so exactly 30 frames remain once the scale is 1 again.
    Time::SetScale(0.0f);  // an advertisement holds the game
    world.Step(600);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.5f, 1e-5f);
    Time::SetScale(1.0f);
    EXPECT_EQ(FramesPlaying(s), 30);
}

TEST_F(AudioSourceTest, PlayCutsOffTheClipAndOneShotsPlayOverIt) {
    AudioSource* s = Make("TRex", second);
    s->Play();
    world.Step(30);
    s->PlayOnce(second, 0.5f);  // ends at 1.5 s
    world.Step(30);
    EXPECT_NEAR(s->Time(), 0.0f, 1e-6f) << "the clip ended at 1 s";
    EXPECT_TRUE(s->IsPlaying()) << "the one-shot goes on";
    s->clip = beep;
    s->Play();  // cuts off nothing but the clip: the one-shot still ends at 1.5 s
    // The beep began at frame 60 and lasts 15 frames, so it is over at frame 75. Sound at frame 80
    // can therefore only be the one-shot, which ends at frame 90.
    world.Step(20);
    EXPECT_TRUE(s->IsPlaying());
    world.Step(10);
    EXPECT_FALSE(s->IsPlaying());

    s->volume = 0.8f;
    s->PlayOnce(beep, 0.5f);
    s->PlayOnce(nullptr);
    auto plays = world.trace.Named("audio.play");
    // Two Play calls and two PlayOnce calls with a clip make four events; the call with a null
    // clip adds a log line but no event.
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].fields,
              (nlohmann::json{
                  {"path", "/TRex"}, {"clip", "TestSecond"}, {"volume", 1.0}, {"oneShot", false}}));
    EXPECT_EQ(plays[3].fields["oneShot"], true);
    // The traced volume is the source's times the one-shot's: 0.8 * 0.5 = 0.4, compared with a
    // tolerance because the factors are floats.
    EXPECT_NEAR(plays[3].fields["volume"].get<double>(), 0.4, 1e-6);
    EXPECT_TRUE(world.log.Contains("the audio source of /TRex was asked to play no clip once"));
}

TEST_F(AudioSourceTest, StopLoopAndEnableControlTheSound) {
    AudioSource* s = Make("Music", second);
    s->loop = true;
    s->Play();
    // 150 frames are 2.5 s: two full rounds of the one-second clip and half of a third, so Time()
    // is the place within the clip, not the total.
    world.Step(150);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.5f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->Stop();  // nothing plays: no second event
    EXPECT_EQ(world.trace.Named("audio.stop").size(), 1u);

    s->playOnEnable = true;
    // The source was enabled before playOnEnable was set, so it has to go off and on again to
    // start. Nothing sounds at this point, so switching it off adds no stop event.
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying()) << "plays on enable";
    s->Owner().SetActive(false);
    EXPECT_FALSE(s->IsPlaying()) << "an inactive object is silent";
    // One event came from the first Stop() and one from deactivating the object while it played.
    EXPECT_EQ(world.trace.Named("audio.stop").size(), 2u);
    s->Play();
    EXPECT_TRUE(world.log.Contains("the audio source of /Music cannot play"));

    AudioSource* silent = Make("Sfx", nullptr);
    silent->Play();
    EXPECT_FALSE(silent->IsPlaying()) << "no clip plays silence";
}

TEST_F(AudioSourceTest, VolumeChangesAreTracedOnce) {
    AudioSource* s = Make("Music", second);
    // The starting volume of 1 makes no event of its own. Each change is followed by three frames
    // to show that an unchanged volume is not traced again.
    s->volume = 0.0f;
    world.Step(3);
    s->volume = 1.0f;
    world.Step(3);
    auto events = world.trace.Named("audio.volume");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].fields, (nlohmann::json{{"path", "/Music"}, {"volume", 0.0}}));
    EXPECT_EQ(events[1].fields["volume"], 1.0);
}

TEST_F(AudioSourceTest, AllActiveListsEnabledSourcesOnActiveObjectsOfEveryLoadedScene) {
    AudioSource* a = Make("A", second);
    AudioSource* kept = Make("Kept", second);
    kept->Owner().KeepAcrossLoads();
    AudioSource* disabled = Make("Disabled", second);
    disabled->SetEnabled(false);
    AudioSource* hidden = Make("Hidden", second);
    hidden->Owner().SetActive(false);
    auto all = AudioSource::AllActive();
    // The order counts here: the list must give a before kept, even though kept's object was
    // marked to outlive scene loads.
    EXPECT_EQ(all, (std::vector<AudioSource*>{a, kept}));
    hidden->Owner().SetActive(true);
    EXPECT_EQ(AudioSource::AllActive().size(), 3u);
}

TEST(AudioClipTest, SceneDataNamesListedClips) {
    testutil::TestWorld world;
    EXPECT_EQ(AudioClip::ListProblem(), "");
    ASSERT_TRUE(AudioClip::Find("TrexRoar"));
    EXPECT_GT(AudioClip::Find("TrexRoar")->Length(), 0.0);

    Scene scene("S", -1);
    std::vector<SceneProblem> problems;
    // The list of named clips is shared by the whole test program and emptied by taking it, so it
    // must be cleared before the scene below fills it.
    AudioClip::TakeNamed();  // what other tests' scenes named
    auto good = nlohmann::json::parse(R"({"objects": [{"name": "TRex", "components": [
        {"type": "AudioSource", "clip": "TrexRoar", "volume": 0.5, "loop": true}]},
        {"name": "Steps", "components": [{"type": "AudioSource", "clip": "Step"}]},
        {"name": "TRex2", "components": [{"type": "AudioSource", "clip": "TrexRoar"}]}]})");
    // TRex2 names TrexRoar a second time, which must not add a second entry to the taken list.
    ASSERT_TRUE(SceneFile::Instantiate(good, "park.json", scene, problems));
    auto* s = scene.FindRoot("TRex")->GetComponent<AudioSource>();
    EXPECT_EQ(s->clip, AudioClip::Find("TrexRoar"));
    EXPECT_TRUE(s->loop);
    // What the sound device makes when the scene loads: each clip once, in order.
    EXPECT_EQ(AudioClip::TakeNamed(), (std::vector<const AudioClip*>{AudioClip::Find("TrexRoar"),
                                                                     AudioClip::Find("Step")}));
    EXPECT_TRUE(AudioClip::TakeNamed().empty()) << "taken";

    auto bad = nlohmann::json::parse(R"({"objects": [{"name": "TRex", "components": [
        {"type": "AudioSource", "clip": "TrexRawr"}]}]})");
    Scene other("S2", -1);
    EXPECT_FALSE(SceneFile::Instantiate(bad, "park.json", other, problems));
    ASSERT_FALSE(problems.empty());
    // The list of problems is the one passed to the first scene too, so the newest entry is looked
    // at. It must name the file, the object's path, the field and the unknown clip.
    EXPECT_EQ(problems.back().ToString(),
              "park.json: /TRex: AudioSource.clip: unknown audio clip \"TrexRawr\" (not listed in "
              "assets/audio_clips.json)");
}

}  // namespace
