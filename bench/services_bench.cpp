// The services' share of every frame: an empty engine frame with every service up and the
// runner's services step, once with nothing in flight and once while a slow server holds a
// fetch. Context switches of the game thread are counted around the timed loop.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchWorld.h"
#include "common/HttpTestServer.h"
#include "platform/core/Engine.h"
#include "platform/services/Services.h"
#include "platform/services/ServicesFrameStep.h"
#include "platform/services/Settings.h"

using namespace platform;
namespace svc = platform::services;

namespace {

long ThreadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The runner's set-up: shipped settings with `overrides`, every service made, the step added.
void StartServices(bench::BenchWorld& w,
                   const std::vector<std::pair<std::string, std::string>>& overrides) {
    svc::Settings settings = svc::Settings::LoadShipped();
    for (const auto& [key, value] : overrides) {
        settings.Override(key, value);
    }
    svc::Services::InstallSettings(std::move(settings));
    svc::Services::CreateDefaults();
    w.engine->System<svc::ServicesFrameStep>();
}

void Measure(benchmark::State& state, bench::BenchWorld& w) {
    for (int i = 0; i < 100; ++i) {
        w.engine->Step();
    }
    const long before = ThreadSwitches();
    long frames = 0;
    for (auto _ : state) {
        w.engine->Step();
        ++frames;
    }
    state.counters["switches_per_frame"] =
        static_cast<double>(ThreadSwitches() - before) / static_cast<double>(frames);
}

// Nothing pending: the step only reads two flags.
void BM_EmptyFrameWithServices(benchmark::State& state) {
    bench::BenchWorld w;
    StartServices(w, {});
    // The dependency check and the shipped file:// fetch land at the next frames.
    svc::Services::RemoteConfig().CheckAndFixDependencies([](svc::DependencyStatus) {});
    svc::Services::RemoteConfig().Fetch(std::chrono::seconds(0), [](svc::TaskEnd) {});
    Measure(state, w);
}
BENCHMARK(BM_EmptyFrameWithServices);

// The same frame without any service, for comparison.
void BM_EmptyFrameWithoutServices(benchmark::State& state) {
    bench::BenchWorld w;
    Measure(state, w);
}
BENCHMARK(BM_EmptyFrameWithoutServices);

// A fetch held by a server that never answers in time: frames go on at the same cost.
void BM_EmptyFrameWhileAFetchIsHeld(benchmark::State& state) {
    testutil::HttpTestServer slow;
    slow.Get("/config.json", [&slow](const httplib::Request&, httplib::Response& res) {
        slow.SleepUnlessStopping(std::chrono::milliseconds(60000));
        res.set_content("{}", "application/json");
    });
    slow.Start();
    bench::BenchWorld w;
    StartServices(w, {{"remote_config.url", slow.Url("/config.json")},
                      {"remote_config.fetch_timeout_seconds", "60"}});
    svc::Services::RemoteConfig().Fetch(std::chrono::seconds(0), [](svc::TaskEnd) {});
    Measure(state, w);
    svc::Services::Reset();
}
BENCHMARK(BM_EmptyFrameWhileAFetchIsHeld);

// Analytics posting to a server that never answers: the post waits on the services' worker
// and the web request pool, the frame goes on at the same cost.
void BM_EmptyFrameWhileAnalyticsServerNeverAnswers(benchmark::State& state) {
    testutil::HttpTestServer silent;
    silent.Server().Post("/v1/logs", [&silent](const httplib::Request&, httplib::Response& res) {
        silent.SleepUnlessStopping(std::chrono::milliseconds(60000));
        res.status = 200;
    });
    silent.Start();
    bench::BenchWorld w;
    StartServices(w,
                  {{"analytics.endpoint", silent.Url("/v1/logs")}, {"analytics.batch_size", "1"}});
    svc::Services::Analytics().LogEvent("Menu", "mode", "3D");
    Measure(state, w);
    svc::Services::Reset();
}
BENCHMARK(BM_EmptyFrameWhileAnalyticsServerNeverAnswers);

}  // namespace

BENCHMARK_MAIN();
