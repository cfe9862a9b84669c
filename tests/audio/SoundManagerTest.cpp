/*
 * Tests a manager that plays effects on one source and a list of background tracks on another.
 * Manager gives a component with its effect clips set, tests override single fields, and Scene
 * puts it beside its sources. Effects share one source, so a new one replaces whatever is
 * sounding; the music is a routine that starts the next track when the last has ended, and
 * RoutineCount tells whether it still runs. Tests call an operation, step the world and compare
 * the recorded plays, the source's state and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioWorld.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"

using namespace platform;
using namespace audiotest;

namespace {

// Every effect clip set, the music and effects on their own sources.
json Manager(const json& fields = json::object()) {
    json manager = {{"type", "SoundManager"},
                    {"MusicSource", "/Music"},
                    {"SfxSource", "/Sfx"},
                    {"ClickSfx", "Click"},
                    {"TRexSounds", {"TrexWin1", "TrexWin2", "TrexWin3", "TrexWin4", "TrexWin5"}},
                    {"LoseSfx", "Lose"},
                    {"BonusWinnedSfx", "BonusWinned"},
                    {"PointsAddedSfx", "PointsAdded"},
                    {"LifeUpAddedSfx", "LifeUpAdded"},
                    {"SpeedUpAddedSfx", "SpeedUpAdded"},
                    {"ShieldUpAddedSfx", "ShieldUpAdded"},
                    {"ShieldDownSfx", "ShieldDown"},
                    {"DeadSfx", "Dead"},
                    {"HitSfx", "Hit"},
                    {"FlyerSFX", {"Flyer1", "Flyer2", "Flyer3"}},
                    {"StarFSX", "Star"},
                    {"BackButtonSFX", "BackButton"}};
    // Overrides replace whole fields: a list given in `fields` takes the place of the default
    // list, and a null unsets a field while keeping its key. BackgroundClips has no default here,
    // so the music tests supply it.
    manager.update(fields);
    return manager;
}

// The manager on "/Sound", with the sources "/Music", "/Sfx" and the
// inactive "/Off".
json Scene(const json& manager) {
    json off = Source("Off");
    off["active"] = false;
    return {{{"name", "Sound"}, {"components", {manager}}}, Source("Music"), Source("Sfx"), off};
}

SoundManager& TheManager(const char* path = "/Sound") {
    SoundManager* manager = EpisodeWorld::Get<SoundManager>(path);
    EXPECT_NE(manager, nullptr) << path;
    return *manager;
}

TEST(SoundManagerTest, EachEffectCutsOffTheOneSoundingOnTheEffectsSource) {
    EpisodeWorld world;
    world.Load("Test", Scene(Manager()));
    struct Case {
        const char* operation;
        MethodArg arg;
        const char* heard;  // null: the sounding effect goes on
    };
    // The two indexed operations treat a bad index differently. PlayWinSound falls back to the
    // first of its five clips, so 5, 7 and -1 all give TrexWin1 (wrapping would make 7 the third).
    // PlayFlyerSound, with three clips, plays nothing for 3 or -1 and leaves the current effect
    // alone. PlayStopLoseSound plays the same clip as PlayLoseSound, and PlaySpinningSound is
    // silent.
    const Case cases[] = {
        {"PlayClickSound", {}, "Click"},
        {"PlayWinSound", 0, "TrexWin1"},
        {"PlayWinSound", 4, "TrexWin5"},
        {"PlayWinSound", 7, "TrexWin1"},
        {"PlayWinSound", 5, "TrexWin1"},
        {"PlayWinSound", -1, "TrexWin1"},
        {"PlayLoseSound", {}, "Lose"},
        {"PlayStopLoseSound", {}, "Lose"},
        {"PlaySpinningSound", {}, nullptr},
        {"PlayBonusWinnedSound", {}, "BonusWinned"},
        {"PlayPointsAdded", {}, "PointsAdded"},
        {"PlayLifeUpAdded", {}, "LifeUpAdded"},
        {"PlaySpeedUpAdded", {}, "SpeedUpAdded"},
        {"PlayShieldUpAdded", {}, "ShieldUpAdded"},
        {"PlayShieldDown", {}, "ShieldDown"},
        {"PlayDeadSFX", {}, "Dead"},
        {"PlayHitSFX", {}, "Hit"},
        {"PlayBackButtonSFX", {}, "BackButton"},
        {"PlayFlyerSound", 0, "Flyer1"},
        {"PlayFlyerSound", 2, "Flyer3"},
        {"PlayFlyerSound", 3, nullptr},
        {"PlayFlyerSound", -1, nullptr},
        {"PlaySTARSSFX", {}, "Star"},
    };
    auto* sfx = EpisodeWorld::Get<AudioSource>("/Sfx");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.arg.KindName());
        // A long effect is sounding, half a second in.
        TheManager().PlayDeadSFX();
        world.Step(30);
        // Taken after the long effect has started, so that play is already in the count and only
        // the operation under test can add one.
        const size_t before = world.Plays("/Sfx").size();
        ASSERT_TRUE(TheManager().CallMethod(c.operation, c.arg));
        world.Step();
        const auto plays = world.Plays("/Sfx");
        if (c.heard) {
            ASSERT_EQ(plays.size(), before + 1);
            EXPECT_EQ(plays.back().clip, c.heard);
            EXPECT_EQ(sfx->clip->Name(), c.heard);
            // For PlayDeadSFX the clip is the same before and after, so the added play and this
            // time near zero are what show that it started over.
            EXPECT_LT(sfx->Time(), 2 * kFrame) << "starts from its beginning";
        } else {
            EXPECT_EQ(plays.size(), before);
            EXPECT_EQ(sfx->clip->Name(), "Dead");
            // 30 frames and one more have passed, a little over half a second, so a restarted
            // effect could not have got beyond 0.4 s.
            EXPECT_GT(sfx->Time(), 0.4f) << "the effect sounding goes on";
        }
    }
    // Effects must never reach the music source.
    EXPECT_TRUE(world.Plays("/Music").empty());
    EXPECT_TRUE(world.LogText().empty()) << world.LogText();
}

TEST(SoundManagerTest, OfTwoEffectsInOneFrameOnlyTheSecondIsHeard) {
    EpisodeWorld world;
    world.Load("Test", Scene(Manager()));
    TheManager().PlayClickSound();
    TheManager().PlayHitSFX();
    world.Step();
    auto* sfx = EpisodeWorld::Get<AudioSource>("/Sfx");
    // Both plays are recorded although no frame passed between them; the second then takes over
    // the source before the first can be heard.
    EXPECT_EQ(Clips(world.Plays("/Sfx")), (std::vector<std::string>{"Click", "Hit"}));
    EXPECT_EQ(sfx->clip->Name(), "Hit");
    // Runs past the 0.3 s of the hit. The cast drops any part of a frame, so one is added.
    world.Step(static_cast<int>(0.3 / kFrame) + 1);
    EXPECT_FALSE(sfx->IsPlaying()) << "nothing of the click is left once the hit has ended";
}

TEST(SoundManagerTest, UnsetClipsAndSourcesFailQuietly) {
    {
        SCOPED_TRACE("an effect without its clip starts the source with silence");
        EpisodeWorld world;
        world.Load("Test", Scene(Manager({{"ClickSfx", nullptr}})));
        // The hit gives the source something to cut off. Only two frames pass and the hit lasts
        // 0.3 s, so the silence checked below comes from the empty effect and not from the hit
        // running out.
        TheManager().PlayHitSFX();
        world.Step();
        TheManager().PlayClickSound();
        world.Step();
        EXPECT_EQ(Clips(world.Plays("/Sfx")), (std::vector<std::string>{"Hit", ""}));
        EXPECT_FALSE(EpisodeWorld::Get<AudioSource>("/Sfx")->IsPlaying());
    }
    {
        SCOPED_TRACE("an empty win list plays nothing and says so once");
        EpisodeWorld world;
        world.Load("Test", Scene(Manager({{"TRexSounds", json::array()}})));
        TheManager().PlayWinSound(0);
        // Index 3 would be valid in the default list. With an empty one there is no first clip to
        // fall back on either, and the second call adds no further line.
        TheManager().PlayWinSound(3);
        world.Step();
        EXPECT_TRUE(world.Plays("/Sfx").empty());
        EXPECT_EQ(world.log.Lines().size(), 1u) << world.LogText();
        EXPECT_NE(world.LogText().find("TRexSounds is empty"), std::string::npos);
    }
    {
        SCOPED_TRACE("no effects source: nothing plays, one line in the log");
        EpisodeWorld world;
        world.Load("Test", Scene(Manager({{"SfxSource", nullptr}})));
        TheManager().PlayClickSound();
        // A different effect, but the same missing source: the line is given once for the source,
        // not once for each effect.
        TheManager().PlayHitSFX();
        world.Step();
        EXPECT_EQ(world.log.Lines().size(), 1u) << world.LogText();
        EXPECT_NE(world.LogText().find("SfxSource is not set"), std::string::npos);
    }
}

TEST(SoundManagerTest, InstanceIsTheLastManagerToStartAndIsNotHandedBack) {
    EpisodeWorld world;
    json objects = Scene(Manager());
    // Loaded inactive, so it does not start with the scene and Instance stays with the first
    // manager until this one is activated.
    objects.push_back({{"name", "Later"}, {"active", false}, {"components", {Manager()}}});
    world.Load("Test", objects);
    EXPECT_EQ(SoundManager::Instance.Get(), &TheManager());
    SceneObject::FindByPath("/Later")->SetActive(true);
    world.Step();
    EXPECT_EQ(SoundManager::Instance.Get(), &TheManager("/Later"));
    SceneObject::Destroy(SceneObject::FindByPath("/Later"));
    world.Step();
    EXPECT_FALSE(SoundManager::Instance) << "reads as empty once its manager is gone";
    // The first manager still exists, so the empty Instance above shows that it is not put back
    // when the later one goes.
    EXPECT_NE(EpisodeWorld::Get<SoundManager>("/Sound"), nullptr);
}

// --- background music ---------------------------------------------------------

struct Track {
    double at;  // seconds after StartBackgroundMusic
    std::string clip;
};

// The music source's plays from `from` on, as seconds after `from`.
std::vector<Track> MusicFrom(const EpisodeWorld& world, double from) {
    // Nothing is filtered out, so the number of entries also shows that the music source was quiet
    // before the start.
    std::vector<Track> out;
    for (const auto& p : world.Plays("/Music")) {
        out.push_back({p.at - from, p.clip});
    }
    return out;
}

TEST(SoundManagerTest, BackgroundTracksPlayInOrderEachToItsEndAndWrap) {
    struct Case {
        const char* what;
        json clips;
        std::vector<Track> heard;  // the first plays
        double until;
    };
    // Beep 0.6 s, Step 0.4 s, Hit 0.3 s.
    const Case cases[] = {
        {"three tracks: the fourth is the first again",
         {"Beep", "Step", "Hit"},
         {{0, "Beep"}, {0.6, "Step"}, {1.0, "Hit"}, {1.3, "Beep"}, {1.9, "Step"}},
         2.1},
        {"one track repeats",
         json::array({"Step"}),
         {{0, "Step"}, {0.4, "Step"}, {0.8, "Step"}},
         1.0},
        {"a track without a clip is passed over in the same frame",
         {"Beep", nullptr, "Hit"},
         {{0, "Beep"}, {0.6, ""}, {0.6, "Hit"}, {0.9, "Beep"}},
         1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EpisodeWorld world;
        world.Load("Test", Scene(Manager({{"BackgroundClips", c.clips}})));
        world.RunTo(1);
        // The music starts a second into the scene, so times are measured from here and not from
        // the first frame.
        const double from = world.Elapsed();
        ASSERT_TRUE(TheManager().CallMethod("StartBackgroundMusic"));
        world.RunTo(1 + c.until);
        const auto heard = MusicFrom(world, from);
        ASSERT_EQ(heard.size(), c.heard.size());
        for (size_t i = 0; i < heard.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(heard[i].clip, c.heard[i].clip);
            // Each track starts on the first frame at or after the end of the
            // one before (a frame later at most for every track before it).
            EXPECT_GE(heard[i].at, c.heard[i].at - 1e-6);
            EXPECT_LT(heard[i].at, c.heard[i].at + (static_cast<double>(i) + 1) * kFrame);
        }
        // Still the one routine after wrapping: it goes round the list itself and neither ends nor
        // starts another.
        EXPECT_EQ(TheManager().RoutineCount(), 1u);
        EXPECT_TRUE(world.LogText().empty()) << world.LogText();
    }
}

TEST(SoundManagerTest, BackgroundMusicWithNothingToPlayEndsWithinTheFrame) {
    struct Case {
        const char* what;
        json fields;
        size_t silentPlays;  // tracks started with no sound before it ends
        const char* told;
    };
    // With two empty tracks each is tried once, which gives two silent plays, and then the routine
    // gives up. Empty tracks are passed over without waiting, so a routine that kept wrapping
    // would never leave the frame. The other cases end before any track is started.
    const Case cases[] = {
        {"no tracks", {{"BackgroundClips", json::array()}}, 0, "BackgroundClips is empty"},
        {"no track has a clip",
         {{"BackgroundClips", {nullptr, nullptr}}},
         2,
         "no track of BackgroundClips sounds"},
        {"no music source",
         {{"BackgroundClips", json::array({"Beep"})}, {"MusicSource", nullptr}},
         0,
         "MusicSource is not set"},
        {"an inactive music source",
         {{"BackgroundClips", json::array({"Beep"})}, {"MusicSource", "/Off"}},
         0,
         "MusicSource (/Off) is disabled or inactive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EpisodeWorld world;
        world.Load("Test", Scene(Manager(c.fields)));
        TheManager().StartBackgroundMusic();
        // Checked before any step, so the routine has to reach its end inside the call that
        // started it.
        EXPECT_EQ(TheManager().RoutineCount(), 0u) << "ended at once";
        EXPECT_EQ(world.Plays("/Music").size(), c.silentPlays);
        EXPECT_EQ(world.log.Lines().size(), 1u) << world.LogText();
        EXPECT_NE(world.LogText().find(c.told), std::string::npos) << world.LogText();
        // A few more frames show that nothing is tried again later.
        world.Step(3);
        EXPECT_EQ(world.Plays("/Music").size(), c.silentPlays);
    }
}

TEST(SoundManagerTest, StartingTheMusicAgainRunsASecondRoutineOnTheSameSource) {
    EpisodeWorld world;
    world.Load("Test", Scene(Manager({{"BackgroundClips", {"Beep", "Step"}}})));
    TheManager().StartBackgroundMusic();
    // Six frames are far less than the 0.6 s of Beep, so the first routine is still waiting on its
    // track when the second begins.
    world.Step(6);
    TheManager().StartBackgroundMusic();
    EXPECT_EQ(TheManager().RoutineCount(), 2u);
    // The second restarts the first track; the first routine hears its track
    // still playing and waits for it.
    EXPECT_EQ(Clips(world.Plays("/Music")), (std::vector<std::string>{"Beep", "Beep"}));
    // Measured from the restart, this passes the end of the second Beep, with two frames to spare
    // for the change of track.
    world.RunTo(world.Elapsed() + 0.6 + 2 * kFrame);
    const auto clips = Clips(world.Plays("/Music"));
    // Two routines wait on the same source, so only the next track is fixed; how many plays follow
    // it is left open.
    ASSERT_GE(clips.size(), 3u);
    EXPECT_EQ(clips[2], "Step");
}

}  // namespace
