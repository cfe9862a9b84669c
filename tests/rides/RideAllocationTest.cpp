// No event of a ride allocates: markers met and dinosaurs woken, sounds,
// lights, doors, animator parameters, contacts, the carts' clips and the
// music's end. The run has no trace sink listening, as a player's game has
// none: the trace's own records would allocate. Under the address sanitizer, whose allocator must
// stay in charge, the operator new is not counted and the cases are skipped.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "bench/BenchWorld.h"
#include "common/AllocationCount.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Pointer.h"
#include "rides/RideControll.h"
#include "rides/RideTable.h"

using namespace platform;
using ridetest::Ride;

namespace {

// An engine as the game runs one: no trace capture, no log capture.
using QuietWorld = bench::BenchWorld;

class RideAllocationTest : public ::testing::TestWithParam<Ride> {};

// Loads the ride, starts it from its board and rides it to 2 s past its
// end; the heap allocations from the frame after the start on, and where
// they were made (their frame's time).
long RideOnce(const Ride& ride, QuietWorld& world, std::string& where) {
    SceneManager::Load(ride.scene);
    world.engine->RunFrames(61);
    EXPECT_EQ(SceneManager::ActiveName(), ride.scene);
    SceneObject* start = SceneObject::FindByPath(std::string(ride.seat) + "/Board/StartButton");
    if (!start) {
        ADD_FAILURE() << "no start button";
        return -1;
    }
    Pointer::Touch().Tap(start);
    world.engine->Step();
    const auto* control = SceneObject::FindFirstOfType<RideControll>();
    EXPECT_TRUE(control && control->locked) << "the ride has started";
    const double end = world.engine->GetTime().unscaledTime + (control ? control->time : 0) + 2.0;
    long total = 0;
    std::ostringstream at;
    while (world.engine->GetTime().unscaledTime < end) {
        const long before = bench::Allocations();
        world.engine->Step();
        const long made = bench::Allocations() - before;
        if (made > 0 && total < 40) {
            at << " " << made << " at " << world.engine->GetTime().unscaledTime << " s;";
        }
        total += made;
    }
    where = at.str();
    return total;
}

// The first ride grows what the engine keeps for a scene's run (contact
// pairs, timer buckets, free slots) to the size the ride needs; ridden
// again, from its start to its end, the ride allocates nothing: no event of
// the ride (markers, dinosaurs woken, sounds, lights, doors, contacts, the
// music's end, the gaze moving from object to object as the ride carries it
// past them in VR) allocates each time it happens.
void ExpectSecondRideAllocatesNothing(const Ride& ride, int vrMode) {
    QuietWorld world;
    PreferenceStore::Current().SetInt("PrefVRMode", vrMode);
    PreferenceStore::Current().SetInt("VRMode", vrMode);
    std::string where;
    RideOnce(ride, world, where);
    EXPECT_EQ(RideOnce(ride, world, where), 0) << "allocations during the ride:" << where;
}

TEST_P(RideAllocationTest, RiddenAgainTheRideAllocatesNothingFromItsStartToItsEnd) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    ExpectSecondRideAllocatesNothing(GetParam(), 0);
}

TEST_P(RideAllocationTest, RiddenAgainInVRTheRideAllocatesNothingFromItsStartToItsEnd) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not counted";
#endif
    ExpectSecondRideAllocatesNothing(GetParam(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryRide, RideAllocationTest, ::testing::ValuesIn(ridetest::kRides),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
