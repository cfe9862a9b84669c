/*
 * Checks that the screen is kept awake after each scene change and that one long-lived
 * ScreenSleepTimeout does this, however often the menu is opened. The sleep setting is spoiled
 * before each load, so a value left from the round before cannot pass.
 */
#include <gtest/gtest.h>

#include "frame/ScreenSleepTimeout.h"
#include "menu/MenuTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

TEST(ScreenSleepTimeoutTest, EveryLaterSceneChangeKeepsTheScreenAwakeWithOneGuard) {
    menutest::Visit visit;
    visit.Open("Menu");
    ASSERT_TRUE(ScreenSleepTimeout::instance);
    ScreenSleepTimeout* guard = ScreenSleepTimeout::instance.Get();
    for (const char* scene : {"Black", "Menu", "Condor", "Menu"}) {
        SCOPED_TRACE(scene);
        Screen::SetSleepTimeout(Screen::SystemSetting);  // as a scene script might
        ASSERT_TRUE(SceneManager::Load(scene));
        visit.world.Step(2);
        EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
        EXPECT_EQ(ScreenSleepTimeout::instance.Get(), guard) << "the first guard stays";
    }
    int guards = 0;
    // The roots are counted because instance points to one guard only and would not reveal a
    // second.
    for (size_t i = 0; i < Engine::Current().LongLivedScene().RootCount(); ++i) {
        guards +=
            Engine::Current().LongLivedScene().Root(i)->GetComponent<ScreenSleepTimeout>() ? 1 : 0;
    }
    EXPECT_EQ(guards, 1) << "a second visit of the menu adds no second long-lived guard";
}

}  // namespace
