// The collector under load: 10,000 phones of 50 events each (random batch sizes, a tenth of
// the batches sent twice, 1,024 phones at once) through one collector pinned to one core,
// into a local ClickHouse (started here, on free ports, with a data folder of its own).
// Reports events a second of wall time, events per second of the collector's own CPU time,
// and the 99th percentile answer time the phones saw. One iteration: the load is the measurement.
//
//   bench_collect_bench [--benchmark_...]  (env DP_COLLECT_CORE picks the core, default 3;
//   DP_COLLECT_PHONES the phones, default 10000)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

// The shared process helpers name the game's executable, which this benchmark never runs.
#define DP_DINOPARK_EXE "dinopark"
#include "common/ClickHouseServer.h"

namespace {

std::filesystem::path CollectExe() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
           "dinopark-collect";
}

// User and system CPU seconds of process `pid` so far.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) {
        fields >> skip;
    }
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_CollectorLoad(benchmark::State& state) {
    const std::string core = std::getenv("DP_COLLECT_CORE") ? std::getenv("DP_COLLECT_CORE") : "3";
    const std::string phones =
        std::getenv("DP_COLLECT_PHONES") ? std::getenv("DP_COLLECT_PHONES") : "10000";
    testutil::ClickHouseServer ch;
    const std::string exe = CollectExe().string();
    testutil::RunProgram(exe, {"init", "--clickhouse", ch.Url(), "--database", "bench"});
    const int port = testutil::FreePort();
    testutil::Child collector(
        "/usr/bin/taskset",
        {"-c", core, exe, "serve", "--listen", "127.0.0.1:" + std::to_string(port), "--clickhouse",
         ch.Url(), "--database", "bench", "--threads", "1200"});
    while (collector.Out().find("listening") == std::string::npos && collector.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    nlohmann::json summary;
    double cpu = 0;
    for (auto _ : state) {
        const double before = CpuSeconds(collector.Pid());
        auto r = testutil::RunProgram(
            exe, {"load", "--target", "http://127.0.0.1:" + std::to_string(port) + "/v1/logs",
                  "--phones", phones, "--events", "50", "--connections", "1024"});
        cpu = CpuSeconds(collector.Pid()) - before;
        summary = nlohmann::json::parse(r.out.substr(r.out.rfind("{\"")));
        state.SetIterationTime(summary["seconds"].get<double>());
    }
    const double events = summary["events"].get<double>();
    state.counters["events"] = events;
    state.counters["events_per_s"] = summary["events_per_second"].get<double>();
    state.counters["events_per_cpu_s"] = cpu > 0 ? events / cpu : 0;
    state.counters["collector_cpu_s"] = cpu;
    state.counters["p50_ms"] = summary["p50_ms"].get<double>();
    state.counters["p99_ms"] = summary["p99_ms"].get<double>();
    state.counters["requests"] = summary["requests"].get<double>();
    state.counters["stored"] =
        std::stod(ch.Query("SELECT uniqExact(install_id, seq) FROM bench.events"));
}
BENCHMARK(BM_CollectorLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
