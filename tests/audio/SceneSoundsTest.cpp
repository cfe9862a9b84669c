#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioWorld.h"
#include "audio/SoundManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Pointer.h"

using namespace platform;
using namespace audiotest;

namespace {

// The first play of the source at `path`, seconds since the scene's first frame; -1 if none.
double FirstPlay(const EpisodeWorld& world, const std::string& path) {
    const auto plays = world.Plays(path);
    return plays.empty() ? -1.0 : plays.front().at;
}

TEST(SceneSoundsTest, TheParkRoarsAfterArrivalAndClicksForItsControls) {
    struct Case {
        const char* control;
        const char* effect;
    };
    for (const Case& c :
         {Case{"/Boards/Board1/Ride01", "Click"}, Case{"/MenuSign/BackToMenu", "BackButton"}}) {
        SCOPED_TRACE(c.control);
        EpisodeWorld world;
        world.LoadShipped("IslandPark");
        EXPECT_EQ(SoundManager::Instance.Get(), EpisodeWorld::Get<SoundManager>("/SoundManager"));
        world.RunTo(5);
        EXPECT_NEAR(FirstPlay(world, "/ParkSounds/DistantRoar"), 4.5, 1.5 * kFrame);
        // The player arrives standing in the entrance.
        EXPECT_NEAR(FirstPlay(world, "/ParkSounds/Entrance"), 2.0, 3 * kFrame);
        EXPECT_TRUE(world.Plays("/SoundManager/Sfx").empty());
        Pointer::Touch().Tap(SceneObject::FindByPath(c.control));
        world.Step();
        EXPECT_EQ(Clips(world.Plays("/SoundManager/Sfx")), std::vector<std::string>{c.effect});
    }
}

TEST(SceneSoundsTest, TheSteelCoasterScreechesOnTimeAndRocksFallBehindTheCrest) {
    EpisodeWorld world;
    world.LoadShipped("SteelCoaster");
    Pointer::Touch().Tap(SceneObject::FindByPath("/Coaster/Train/Cart1/Board/StartButton"));
    world.Step();
    EXPECT_EQ(Clips(world.Plays("/SoundManager/Sfx")), std::vector<std::string>{"Click"});
    world.RunTo(24);
    EXPECT_NEAR(FirstPlay(world, "/RideSounds/CaveScreech"), 4.5, 1.5 * kFrame);
    // The lead cart tops the lift about 20.5 s in, at 2 m/s; the volume
    // reaches 3 m either side of the crest and the rocks come 1.5 s after
    // the cart enters.
    const double rocks = FirstPlay(world, "/RideSounds/CrestRockFall");
    EXPECT_GT(rocks, 19.5);
    EXPECT_LT(rocks, 21.5);
}

}  // namespace
