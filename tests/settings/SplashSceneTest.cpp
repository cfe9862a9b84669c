// The shipped splash scene: its long-lived remote-settings, analytics and
// advertising objects started from the scene file, with the shipped remote
// document (a file:// address) and the ad simulation.
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "ads/Advertising.h"
#include "common/TempDir.h"
#include "platform/core/SceneManager.h"
#include "settings/AnalyticsScenes.h"

using namespace platform;
using namespace zentik;
using settingstest::GameRun;

namespace {

// Runs the real start-up from the splash to the menu and then checks three results: which objects
// moved to the long-lived scene, which remote values were applied, and which analytics events were
// traced.
TEST(SplashSceneTest, StartsRemoteSettingsAnalyticsAndAdvertisingThatOutliveTheSplash) {
    testutil::TempDir data;
    GameRun run(data.Path(), {{"ads.fill_rate", "1"}});
    SceneManager::Load("Splash");
    ASSERT_TRUE(run.StepUntil([] { return SceneManager::ActiveName() == "Menu"; }));
    // The menu and the fetch can be ready in either order; a wait whose condition already holds
    // returns without stepping a frame.
    ASSERT_TRUE(run.StepUntil([] { return RemoteConfig::IsFetchComplete; }));
    run.Step(10);

    Scene& kept = run.engine->LongLivedScene();
    for (const char* name : {"MainThreadQueue", "Nimbus", "AnalyticsScenes", "Advertising"}) {
        SCOPED_TRACE(name);
        SceneObject* object = SceneObject::Find(name);
        ASSERT_TRUE(object);
        // The splash has already given way to the menu here, so being found in the long-lived
        // scene is what shows that an object outlived it.
        EXPECT_EQ(object->GetScene(), &kept);
    }
    ASSERT_TRUE(NimbusBase::Instance);
    EXPECT_EQ(NimbusBase::Instance->remoteConfig->SettingsScripts.size(), 5u);
    EXPECT_TRUE(Analytics::AnalyticsReady);
    EXPECT_TRUE(Advertising::instance);
    // The shipped remote document switches advertising analytics on.
    EXPECT_TRUE(AdvertisingSettings::analytic_analyze_ads);
    EXPECT_TRUE(MoreGamesSettings::IsMoreGamesOn);
    EXPECT_TRUE(run.engine->Preferences().HasKey("LastSuccessedFetchDate"));

    std::vector<std::string> sent;
    bool promoted = false;
    nlohmann::json menu;
    // Promotion events are taken out because their number and place are not fixed by this test.
    // `menu` ends up as the last other event, which the comparison below requires to be "Menu".
    for (auto& e : run.trace.Named("analytics.event")) {
        if (e.fields["name"] == "CrossPromotion") {
            promoted = true;  // the menu's promotion widget showing the shipped catalogue
            continue;
        }
        sent.push_back(e.fields["name"]);
        menu = e.fields;
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"Splash", "banner_showed", "Menu"}))
        << "the scene events and the 3D menu's banner; the start's \"inter_request\" was "
           "reported before the remote switch arrived";
    EXPECT_TRUE(promoted);
    EXPECT_EQ(menu["param"], "mode");
    EXPECT_EQ(menu["value"], "3D");
}

TEST(SplashSceneTest, LoadingTheSplashAgainKeepsOneOfEachLongLivedObject) {
    testutil::TempDir data;
    GameRun run(data.Path());
    SceneManager::Load("Splash");
    ASSERT_TRUE(run.StepUntil([] { return RemoteConfig::IsFetchComplete; }));
    // The references are taken before the second load, so the comparisons show that the first
    // objects stay and are not replaced by new ones.
    Ref<NimbusBase> nimbus = NimbusBase::Instance;
    Ref<MainThreadQueue> queue = MainThreadQueue::instance;
    SceneManager::Load("Splash");
    run.Step(5);
    EXPECT_EQ(NimbusBase::Instance, nimbus);
    EXPECT_EQ(MainThreadQueue::instance, queue);
    // An unchanged `Instance` would not reveal a second object left alive beside it, so the root
    // objects of the loaded scenes are counted as well.
    int nimbusObjects = 0;
    for (Scene* scene : run.engine->LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            nimbusObjects += scene->Root(i)->GetComponent<NimbusBase>() ? 1 : 0;
        }
    }
    EXPECT_EQ(nimbusObjects, 1);
}

}  // namespace
