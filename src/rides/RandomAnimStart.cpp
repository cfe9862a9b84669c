// The draws come from one generator with a fixed seed, each engine's own
// from its start, so that runs and tests replay the same variants.
#include "rides/RandomAnimStart.h"

#include <random>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(RandomAnimStart, field("anim", &RandomAnimStart::anim));

namespace {

constexpr unsigned kSeed = 20261223u;
std::minstd_rand generator(kSeed);

}  // namespace

REGISTER_ENGINE_STATICS(generator);

void RandomAnimStart::OnStart() {
    if (!anim) {
        return;
    }
    std::uniform_int_distribution<int> variant(0, kVariants - 1);
    anim->SetInt("Start", variant(generator));
}
