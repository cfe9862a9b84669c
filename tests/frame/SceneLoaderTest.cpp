/*
 * Checks the way from a request for a scene to that scene being active. A load through SceneLoader
 * asks the VR runtime for the device "" and then loads the scene, and the tests follow these steps
 * in the world's event trace by frame number or position. Several tests first run from the splash
 * into the menu, which leaves the long-lived loader in place, while one calls Load without it. The
 * stored preferences that the menu and the loader use are checked too.
 */
#include <gtest/gtest.h>

#include "common/TestWorld.h"
#include "frame/CUtils.h"
#include "frame/MenuController.h"
#include "frame/SceneLoader.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

namespace {

// googletest builds a new fixture for each test, so every test starts with its own world and its
// own event trace.
class SceneLoaderTest : public ::testing::Test {
  protected:
    // Runs the game from the splash into the menu.
    void ToMenu() {
        SceneManager::Load("Splash");
        // The menu comes no sooner than three seconds after the splash, so 3.5 leaves half a
        // second for it to become active.
        world.RunUntil(3.5);
        ASSERT_EQ(SceneManager::ActiveName(), "Menu");
    }
    // Gives the frame of the first event, at index from or later, that has this name and, when key
    // is given, this value in that field. The result is -1 if no event matches.
    long FrameOf(const char* event, const char* key = nullptr, const char* value = nullptr,
                 int from = 0) {
        for (size_t i = from; i < world.trace.Events().size(); ++i) {
            auto& e = world.trace.Events()[i];
            if (e.name == event && (!key || e.fields[key] == value)) {
                return e.frame;
            }
        }
        return -1;
    }
    testutil::TestWorld world;
};

TEST_F(SceneLoaderTest, FreshInstallReadsEveryDefault) {
    auto& prefs = PreferenceStore::Current();
    EXPECT_FALSE(CUtils::IsVR());
    EXPECT_EQ(prefs.GetInt("VRMode", 0), 0);
    EXPECT_EQ(prefs.GetInt("Language", 0), 0);
    EXPECT_EQ(prefs.GetInt("DayCount", 3), 3);
    EXPECT_FALSE(prefs.HasKey("LastSuccessedFetchDate"));
    EXPECT_EQ(CUtils::MoreGamesVisitCounter(), 0);
    CUtils::SetIsVR(true);
    EXPECT_TRUE(CUtils::IsVR());
    // Writes the key behind the setter's back: after SetIsVR(true) a 2 in PrefVRMode must turn the
    // answer to false, so the test is for 1 and not for any number but 0.
    prefs.SetInt("PrefVRMode", 2);
    EXPECT_FALSE(CUtils::IsVR()) << "only 1 means VR mode";
    CUtils::SetMoreGamesVisitCounter(4);
    EXPECT_EQ(prefs.GetInt("MoreGamesVisitCounter"), 4);
}

TEST_F(SceneLoaderTest, SplashShowsTheImageAtOnceAndTheMenuNoSoonerThanThreeSeconds) {
    SceneManager::Load("Splash");
    world.Step();
    ASSERT_TRUE(SceneLoader::instance);
    ASSERT_TRUE(SceneLoader::instance->loadingImage);
    EXPECT_TRUE(SceneLoader::instance->loadingImage->ActiveSelf())
        << "shown in the splash's first frame";
    world.RunUntil(5);
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    auto active = world.trace.Named("scene.active");
    // The splash is entry 0 and the menu entry 1, and the time and frame of entry 1 are what the
    // checks below use.
    ASSERT_EQ(active.size(), 2u);
    EXPECT_GE(active[1].time, 3.0);
    long deviceFrame = FrameOf("vr.device", "name", "");
    long menuFrame = active[1].frame;
    // FrameOf gives -1 when the device was not asked for, and -1 would pass the comparison below,
    // so that result is ruled out first.
    EXPECT_GT(deviceFrame, 0);
    EXPECT_LT(deviceFrame, menuFrame) << "the device \"\" is asked before the menu starts";
    EXPECT_FALSE(SceneLoader::instance->loadingImage->ActiveSelf());
    EXPECT_FALSE(MenuController::instance->loadingBarVR->ActiveSelf());
    EXPECT_TRUE(SceneLoader::instance) << "the loader outlives the splash";
}

TEST_F(SceneLoaderTest, LoadWithoutDelayWaitsEndOfFrameAndOneMoreFrame) {
    ToMenu();
    // Static because a local struct cannot use the automatic variables of the function around it.
    // A static keeps its value if the test is repeated in one process, so it is set to -1
    // separately.
    static long askedAt;
    askedAt = -1;
    struct Asker : Script {
        void OnUpdate() override {
            // Only the first update asks, since askedAt then holds a frame number and is no longer
            // negative.
            if (askedAt < 0) {
                askedAt = Time::FrameCount();
                SceneLoader::Load("Condor", 0);
            }
        }
    };
    SceneObject::Create("Asker")->AddComponent<Asker>();
    // The trace already holds the events of the way into the menu, so the searches below start at
    // its present end and find only what this request causes.
    int from = static_cast<int>(world.trace.Events().size());
    world.Step(5);
    long device = FrameOf("vr.device", "name", "", from);
    long load = FrameOf("scene.load", "scene", "Condor", from);
    EXPECT_EQ(device, askedAt) << "at the end of the asking frame";
    EXPECT_EQ(load, askedAt + 1) << "the background load starts one frame later";
    EXPECT_EQ(SceneManager::ActiveName(), "Condor");
}

TEST_F(SceneLoaderTest, StoredSceneNameAndItsDefault) {
    ToMenu();
    SceneLoader::Load();
    world.Step(4);
    // The menu is already active, so its name would prove nothing here; the latest load event
    // shows which scene was asked for.
    EXPECT_EQ(world.trace.Named("scene.load").back().fields["scene"], "Menu");
    SceneLoader::SetSceneName("Condor");
    EXPECT_EQ(SceneLoader::futureSceneName, "Condor");
    SceneLoader::Load();
    world.Step(4);
    EXPECT_EQ(SceneManager::ActiveName(), "Condor");
}

TEST_F(SceneLoaderTest, LoadInVRModeLeavesTheRuntimeWithoutADeviceFirst) {
    ToMenu();
    VRSettings::LoadDeviceByName("cardboard");
    VRSettings::SetEnabled(true);
    // The request for the device gets one frame to take effect. The check that follows is needed
    // because the empty name at the end would mean little if no device had been loaded before.
    world.Step();
    ASSERT_EQ(VRSettings::LoadedDeviceName(), "cardboard");
    SceneLoader::Load("Condor", 0);
    world.Step(4);
    EXPECT_EQ(SceneManager::ActiveName(), "Condor");
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "");
}

TEST_F(SceneLoaderTest, OtherSceneLoadedMarksOnlyScenesBeyondSplashAndMenu) {
    ToMenu();
    EXPECT_FALSE(PreferenceStore::Current().HasKey("OtherSceneLoaded"));
    SceneLoader::Load("Menu", 0);
    world.Step(4);
    EXPECT_FALSE(PreferenceStore::Current().HasKey("OtherSceneLoaded"));
    SceneLoader::Load("Condor", 0);
    world.Step(4);
    // The fallback of -1 tells a stored 0 from a missing key. The mark is that the key exists, and
    // its value is 0.
    EXPECT_EQ(PreferenceStore::Current().GetInt("OtherSceneLoaded", -1), 0);
    // Saved at once: a second store on the same file sees it.
    PreferenceStore disk(PreferenceStore::Current().File());
    disk.Load();
    EXPECT_TRUE(disk.HasKey("OtherSceneLoaded"));
}

TEST_F(SceneLoaderTest, WithoutALoaderTheLoadIsImmediateAndIgnoresTheDelay) {
    // No splash has run, so there is no loader yet. If the delay of five seconds counted, the menu
    // could not be active after the single frame stepped below.
    SceneLoader::Load("Menu", 5.0f);
    world.Step();
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    // The device "" is asked before the load (the menu's own scripts may ask
    // for devices afterwards).
    int device = world.trace.Find("vr.device");
    // Both events can fall into the same frame, so they are compared by their index in the trace
    // and not by frame number.
    int load = world.trace.Find("scene.load");
    ASSERT_GE(device, 0);
    EXPECT_EQ(world.trace.Events()[device].fields["name"], "");
    EXPECT_LT(device, load);
    EXPECT_EQ(world.trace.Events()[load].fields["mode"], "single");
}

TEST_F(SceneLoaderTest, UnknownSceneHidesTheImageAgainAndTheSceneStays) {
    ToMenu();
    SceneLoader::Load("Atlantis", 0);
    world.Step(4);
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    // A failed load has to take the image away as well, or it would stay up with no load under way
    // to remove it.
    EXPECT_FALSE(SceneLoader::instance->loadingImage->ActiveSelf());
    EXPECT_TRUE(world.log.Contains("cannot load scene \"Atlantis\""));
}

TEST_F(SceneLoaderTest, PreloadGameVRShowsTheBarAndLoadsTheOption) {
    ToMenu();
    MenuController::instance->PreloadGameVR("Condor");
    // The name is stored and the bar is up before any frame has run; the load itself needs the
    // frames stepped afterwards.
    EXPECT_EQ(MenuController::instance->opcja, "Condor");
    EXPECT_TRUE(MenuController::instance->loadingBarVR->ActiveSelf());
    world.Step(4);
    EXPECT_EQ(SceneManager::ActiveName(), "Condor");
}

}  // namespace
