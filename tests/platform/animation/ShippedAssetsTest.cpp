#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/KeyframeClip.h"
#include "platform/core/Paths.h"

using namespace platform;

namespace {

// Every controller and clip the game ships reads; a broken file would
// otherwise surface only when a scene naming it loads.
TEST(ShippedAnimationAssetsTest, EveryControllerAndClipReads) {
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(Paths::Scenes() / "animators")) {
        std::string error;
        EXPECT_TRUE(AnimatorController::Load(entry.path().stem().string(), error)) << error;
        ++files;
    }
    for (auto& entry : std::filesystem::directory_iterator(Paths::Scenes() / "clips")) {
        std::string error;
        EXPECT_TRUE(KeyframeClip::Load(entry.path().stem().string(), error)) << error;
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
