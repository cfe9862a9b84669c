// Cost of one physics step and of a ray cast with 1,000 colliders, and the
// heap allocations a step makes once the scene has settled.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Script.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace {

using namespace platform;

// Running total over all listeners, never set back to zero: building and warming up a park add to
// it too, so a reader takes the difference of two readings.
long gHeard = 0;

// Hears every contact, as the scene's trigger scripts would.
class Listener : public Script {
  public:
    void OnTriggerEnter(Collider&) override { ++gHeard; }
    void OnTriggerStay(Collider&) override { ++gHeard; }
    void OnTriggerExit(Collider&) override { ++gHeard; }
    void OnCollisionEnter(const Collision&) override { ++gHeard; }
    void OnCollisionStay(const Collision&) override { ++gHeard; }
    void OnCollisionExit(const Collision&) override { ++gHeard; }
};

// A park of `count` colliders on a 3 m grid: boxes, balls and capsules, one in
// ten a trigger volume, one in ten on a kinematic body that the step loop
// walks back and forth through its neighbours.
struct Park {
    explicit Park(int count) {
        EngineOptions options;
        options.fps = 50.0;
        options.dataDirectory = std::filesystem::temp_directory_path() / "dinopark-physics-bench";
        engine = std::make_unique<Engine>(std::move(options));
        // Smallest square that holds `count`: 1000 gives ceil(31.6) = 32 columns, the last row
        // holding only 8 objects.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            auto* o = SceneObject::Create("C" + std::to_string(i));
            glm::vec3 at(3.0f * static_cast<float>(i % side), 0.0f,
                         3.0f * static_cast<float>(i / side));
            o->SetPosition(at);
            // A yaw that varies from object to object yet is the same in every run: i = 10 gives
            // 370 % 360 = 10 degrees.
            o->SetEulerAngles({0.0f, static_cast<float>(i * 37 % 360), 0.0f});
            Collider* c = nullptr;
            switch (i % 3) {
                case 0:
                    c = o->AddComponent<BoxCollider>();
                    break;
                case 1:
                    c = o->AddComponent<SphereCollider>();
                    break;
                default:
                    c = o->AddComponent<CapsuleCollider>();
                    break;
            }
            // Remainders 3 and 7 of ten never meet on one object, and as 10 and 3 share no factor
            // both groups take in all three shapes: triggers 3, 13 and 23 are a box, a ball and a
            // capsule.
            if (i % 10 == 3) {
                c->isTrigger = true;
                o->AddComponent<Listener>();
            }
            if (i % 10 == 7) {
                o->AddComponent<Rigidbody>()->isKinematic = true;
                o->AddComponent<Listener>();
                movers.push_back(o);
                homes.push_back(at);
            }
        }
        world = &detail::PhysicsWorld::Get();
    }

    // Places each mover from its stored home instead of adding to its last position, so no drift
    // builds up. `movers` and `homes` must stay index for index. The offset swings within 2.5 m
    // either way, short of the 3 m spacing, and repeats after about 314 steps (2π / 0.02).
    void Step() {
        phase += 0.02f;
        const float offset = 2.5f * std::sin(phase);
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->SetPosition(homes[i] + glm::vec3(offset, 0.0f, 0.0f));
        }
        // Called on the world directly, after the moves, so the measured time holds no engine
        // frame, only the repositioning and this step.
        world->FixedStep(0.02);
    }

    std::unique_ptr<Engine> engine;
    detail::PhysicsWorld* world = nullptr;
    std::vector<SceneObject*> movers;
    std::vector<glm::vec3> homes;
    float phase = 0.0f;
};

void BM_PhysicsStep(benchmark::State& state) {
    Park park(static_cast<int>(state.range(0)));
    // 400 steps cover more than one full swing of about 314, so the movers have already been
    // through their whole range before counting starts.
    for (int i = 0; i < 400; ++i) {  // let every vector reach its size
        park.Step();
    }
    const long before = bench::Allocations();
    const long heardBefore = gHeard;
    long steps = 0;
    for (auto _ : state) {
        park.Step();
        ++steps;
    }
    // Read before `state.counters` is filled, since inserting entries into that map allocates as
    // well.
    const long allocations = bench::Allocations() - before;
    state.counters["colliders"] = static_cast<double>(park.world->ColliderCount());
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["notifications_per_step"] =
        static_cast<double>(gHeard - heardBefore) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Park park(static_cast<int>(state.range(0)));
    // The only step here: the colliders stand still while the rays are cast.
    park.Step();
    float x = 0.0f;
    RaycastHit hit;
    long hits = 0;
    for (auto _ : state) {
        // Start points walk along the front of the grid and wrap: 88.4 + 1.7 = 90.1 becomes 0.1.
        // With 1000 colliders the grid is 93 m deep, so a 200 m ray from z = -10 can cross all of
        // it, drifting about 5 m sideways.
        x = std::fmod(x + 1.7f, 90.0f);
        hits += Physics::Raycast({x, 0.0f, -10.0f}, {0.05f, 0.0f, 1.0f}, 200.0f, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
