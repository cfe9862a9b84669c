// The game's own CPU per frame in a shipped scene, as a phone pays it: the
// logic, the sound (every source mixed, music streamed, into an output that
// drops the samples) and, with --draw, the drawing's submission into an
// offscreen target. Each frame is timed by this thread's CPU time, so the
// figures hold on a busy machine; run it pinned to one core, and with
// GALLIUM_NOOP=1 so that Mesa takes the drawing's calls and rasterises
// nothing (what a phone's GPU would do is left out).
//
//   bench_frame_budget --scene NAME [--from S] [--until U] [--draw 3d|vr]
//                      [--sound] [--input FILE] [--size WxH] [--json]
//
// Frames from S (10 unless given) to U (40) seconds of game time on the fixed
// 60 fps clock are counted; before S the scene loads and settles. A frame in
// which another scene becomes active (an episode's end, a ride left) is a
// load and counted apart. Prints the frames' median, 99th percentile, worst
// and mean in microseconds, and the loads' count and worst (one JSON object
// with --json, for tools/web_bench.py and bench/frame_budget.py).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/DrawHost.h"
#include "app/runner/GameRun.h"
#include "common/TempDir.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/gfx/DrawStage.h"
#include "platform/gfx/OffscreenTarget.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/host/OffscreenContext.h"

namespace {

double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The device's place: takes the mix and drops it.
class DroppedOutput final : public platform::AudioOutput {
  public:
    void Write(const float*, size_t) override {}
    void Close() override {}
};

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_frame_budget --scene NAME [--from S] [--until U] [--draw 3d|vr] "
                 "[--sound] [--input FILE] [--size WxH] [--json]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    runner::RunOptions options;
    options.scene = "";
    double from = 10.0;
    std::string draw;
    bool sound = false, json = false;
    options.seconds = 40.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--scene" && more) {
            options.scene = argv[++i];
        } else if (a == "--from" && more) {
            from = std::atof(argv[++i]);
        } else if (a == "--until" && more) {
            options.seconds = std::atof(argv[++i]);
        } else if (a == "--draw" && more) {
            draw = argv[++i];
            if (draw != "3d" && draw != "vr") {
                return Usage();
            }
        } else if (a == "--input" && more) {
            options.inputFile = argv[++i];
        } else if (a == "--size" && more &&
                   std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) == 2) {
        } else if (a == "--sound") {
            sound = true;
        } else if (a == "--json") {
            json = true;
        } else {
            return Usage();
        }
    }
    if (options.scene.empty() || !(options.seconds > from) || from < 0.0) {
        return Usage();
    }
    testutil::TempDir data;
    options.dataDir = data.Path().string();
    options.secondsGiven = true;
    options.prefs.emplace_back("PrefVRMode", draw == "vr" ? "1" : "0");

    std::string error;
    std::unique_ptr<platform::host::OffscreenContext> context;
    std::unique_ptr<platform::gfx::SceneRenderer> renderer;
    std::unique_ptr<platform::gfx::OffscreenTarget> target;
    if (!draw.empty()) {
        context = platform::host::OffscreenContext::Create(error);
        if (!context) {
            std::fprintf(stderr, "bench_frame_budget: no offscreen drawing: %s\n", error.c_str());
            return 1;
        }
    }
    runner::GameRun run(options);
    if (!run.Start(error)) {
        std::fprintf(stderr, "bench_frame_budget: %s\n", error.c_str());
        return 1;
    }
    platform::Engine& engine = run.Engine();
    if (context) {
        renderer = std::make_unique<platform::gfx::SceneRenderer>();
        target = std::make_unique<platform::gfx::OffscreenTarget>();
        if (!renderer->Init(runner::RenderOptionsFromSettings(), error) ||
            !target->Resize(options.width, options.height, error)) {
            std::fprintf(stderr, "bench_frame_budget: %s\n", error.c_str());
            return 1;
        }
        engine.System<platform::gfx::DrawStage>().draw = [&] {
            renderer->Render(target->Width(), target->Height(), target->Framebuffer());
        };
    }
    // As with the sound device: the scene's clips made ahead (off the game
    // thread there, here before the count), the music streamed as it plays.
    std::vector<std::shared_ptr<const platform::SynthSound>> held;
    if (sound) {
        platform::AudioMixer::Start(std::make_unique<DroppedOutput>());
        engine.System<platform::AudioMixer>().SetSceneChanged([&held] {
            held.clear();
            for (const platform::AudioClip* c : platform::AudioClip::TakeNamed()) {
                if (!c->Streams()) {
                    held.push_back(c->Sound());
                }
            }
        });
        for (const platform::AudioClip* c : platform::AudioClip::TakeNamed()) {
            if (!c->Streams()) {
                held.push_back(c->Sound());
            }
        }
    }
    std::vector<double> frames, loads;
    frames.reserve(static_cast<size_t>((options.seconds - from) * options.fps) + 16);
    while (engine.GetTime().unscaledTime + 1e-9 < options.seconds) {
        const bool counted = engine.GetTime().unscaledTime + 1e-9 >= from;
        const int scene = platform::SceneManager::Active().Handle();
        const double start = ThreadMicroseconds();
        engine.Step();
        const double spent = ThreadMicroseconds() - start;
        if (counted) {
            (platform::SceneManager::Active().Handle() == scene ? frames : loads).push_back(spent);
        }
    }
    if (sound) {
        platform::AudioMixer::Stop();
    }
    engine.System<platform::gfx::DrawStage>().draw = nullptr;
    run.Finish();
    target.reset();
    renderer.reset();
    context.reset();
    if (frames.empty()) {
        return Usage();
    }
    double total = 0.0;
    for (double f : frames) {
        total += f;
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
    };
    const double median = at(0.5), p99 = at(0.99), worst = frames.back();
    const double mean = total / static_cast<double>(frames.size());
    const double loadWorst = loads.empty() ? 0.0 : *std::max_element(loads.begin(), loads.end());
    double loadTotal = 0.0;
    for (double l : loads) {
        loadTotal += l;
    }
    if (json) {
        std::printf(
            "{\"scene\": \"%s\", \"frames\": %zu, \"median_us\": %.3f, \"p99_us\": %.3f, "
            "\"worst_us\": %.3f, \"mean_us\": %.3f, \"total_us\": %.1f, \"loads\": %zu, "
            "\"load_worst_us\": %.1f, \"load_total_us\": %.1f}\n",
            options.scene.c_str(), frames.size(), median, p99, worst, mean, total, loads.size(),
            loadWorst, loadTotal);
    } else {
        std::printf(
            "%-16s %-4s %s %6zu frames: median %8.1f us, p99 %8.1f us, worst %8.1f us, "
            "mean %8.1f us\n",
            options.scene.c_str(), draw.empty() ? "none" : draw.c_str(), sound ? "sound" : "     ",
            frames.size(), median, p99, worst, mean);
        if (!loads.empty()) {
            std::printf("%-16s %zu scene loads, the worst %.1f us\n", "", loads.size(), loadWorst);
        }
    }
    return 0;
}
