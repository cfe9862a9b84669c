// Offline mixing of 64 playing positional sources: the cost of one second of
// the mix, and the allocations per mixed block.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace {

using namespace platform;

constexpr size_t kBlock = 800;  // one frame at 60 frames per second
constexpr int kSources = 64;

struct MixWorld {
    bench::BenchWorld world;
    AudioMixer* mixer = nullptr;
    std::vector<float> block = std::vector<float>(kBlock * 2);
    double at = 0.0;

    MixWorld() {
        SceneObject* camera = SceneObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        // Voices, steps, machines and music alike, all looping, round the listener.
        const char* kClips[] = {"TRexRoar", "RaptorScreech", "Brachio1", "TriceMlode1",
                                "GateOpen", "RockFall",      "Step",     "ParkMusic1"};
        for (int i = 0; i < kSources; ++i) {
            SceneObject* o = SceneObject::Create("Source" + std::to_string(i));
            const float angle = static_cast<float>(i) * 0.7f;
            o->SetPosition({std::cos(angle) * (3.0f + i), 0.0f, std::sin(angle) * (3.0f + i)});
            auto* s = o->AddComponent<AudioSource>();
            s->clip = AudioClip::Find(kClips[i % 8]);
            if (!s->clip->Streams()) {
                held.push_back(s->clip->Sound());  // made before the measurement
            }
            s->loop = true;
            s->pitch = 0.9f + 0.01f * static_cast<float>(i % 20);
            s->Play();
        }
        mixer = &Engine::Current().System<AudioMixer>();
    }
    // The short clips' sounds (the music is streamed as it is mixed, its
    // making counted in the figure).
    std::vector<std::shared_ptr<const SynthSound>> held;
    void MixOneBlock() {
        mixer->Mix(block.data(), kBlock, at, 1.0 / 60.0);
        at += 1.0 / 60.0;
    }
};

void BM_Mix64PositionalSources(benchmark::State& state) {
    MixWorld w;
    for (int i = 0; i < 60; ++i) {
        w.MixOneBlock();
    }
    for (auto _ : state) {
        w.MixOneBlock();
        benchmark::DoNotOptimize(w.block.data());
    }
    const long before = bench::Allocations();
    for (int i = 0; i < 1000; ++i) {
        w.MixOneBlock();
    }
    state.counters["allocs_per_block"] =
        static_cast<double>(bench::Allocations() - before) / 1000.0;
    // Seconds of audio mixed per second of one core; its inverse is the share
    // of a core that one second of the mix takes.
    state.counters["audio_seconds"] =
        benchmark::Counter(static_cast<double>(kBlock) / AudioMixer::kSampleRate,
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Mix64PositionalSources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
