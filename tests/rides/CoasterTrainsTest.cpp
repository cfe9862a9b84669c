// The shipped coasters run two trains on their lap, the second started the
// controller's spacing ahead: both move once the ride starts, and no cart of
// one train ever comes near a cart of the other, on the lap, in the station at
// the end or while the rider waits to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>

#include "platform/animation/ClipPlayer.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "rides/CoasterControllerSWLXR.h"
#include "rides/RideWorld.h"

using namespace platform;
using ridetest::RideWorld;

namespace {

class CoasterTrainsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CoasterTrainsTest, TwoTrainsRunTheLapAndNeverMeet) {
    RideWorld world;
    PreferenceStore::Current().SetInt("PrefVRMode", 0);
    SceneManager::Load(GetParam());
    world.Step();
    ASSERT_EQ(SceneManager::ActiveName(), GetParam()) << world.LogText();
    auto& coaster = RideWorld::Get<CoasterControllerSWLXR>("/Coaster");
    ASSERT_EQ(coaster.trains, 2);
    ASSERT_EQ(std::count(coaster.trainIndices.begin(), coaster.trainIndices.end(), 1),
              static_cast<long>(coaster.trainPrefab.size()))
        << "one copy of the template train";

    auto closest = [&] {
        float nearest = 1e9f;
        for (size_t i = 0; i < coaster.cartAnimations.size(); ++i) {
            for (size_t j = 0; j < coaster.cartAnimations.size(); ++j) {
                if (coaster.trainIndices[i] == 0 && coaster.trainIndices[j] == 1) {
                    nearest = std::min(
                        nearest, glm::distance(coaster.cartAnimations[i]->Owner().Position(),
                                               coaster.cartAnimations[j]->Owner().Position()));
                }
            }
        }
        return nearest;
    };
    auto positions = [&] {
        std::vector<glm::vec3> out;
        for (const auto& cart : coaster.cartAnimations) {
            out.push_back(cart->Owner().Position());
        }
        return out;
    };

    world.RunUntil(1.0);
    EXPECT_GT(closest(), 6.0f) << "while the rider waits";
    const auto waiting = positions();
    coaster.SetSpeed(1.0f);
    float nearest = 1e9f;
    for (double t = 1.5; t < 200.0; t += 0.25) {
        world.RunUntil(t);
        nearest = std::min(nearest, closest());
        if (t == 11.0) {
            const auto moved = positions();
            for (size_t i = 0; i < moved.size(); ++i) {
                EXPECT_GT(glm::distance(moved[i], waiting[i]), 1.0f)
                    << "cart " << i << " of train " << coaster.trainIndices[i] << " runs";
            }
        }
    }
    EXPECT_GT(nearest, 6.0f) << "metres between the trains at their closest";
}

INSTANTIATE_TEST_SUITE_P(Shipped, CoasterTrainsTest,
                         ::testing::Values("Airplane", "CliffHanger", "Condor", "SteelCoaster",
                                           "StegoRide", "RollerCoaster", "Wooden"));

}  // namespace
