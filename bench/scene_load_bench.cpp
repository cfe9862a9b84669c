// Scene files made of parts against the same scenes written out: a shipped
// scene's file read, parsed, its parts expanded and its objects created
// (everything a load does before the objects wake, which is the same for
// both). The written-out form is made at start-up by expanding the shipped
// file, so both create the very same objects. Parsed parts are kept for the
// process, so a load after the first reads only the scene's own file; the
// first load's figure is BM_LoadWithPartsFirstTime.
//
//   bench_scene_load_bench [benchmark options]
//   bench_scene_load_bench --write-out DIR   (writes every scene of the build
//                                            table expanded, as DIR/<Name>.json)
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>

#include "common/TempDir.h"
#include "common/TestWorld.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneParts.h"

using namespace platform;

namespace {

// The shipped scene `name` with its parts expanded, as the scene files are formatted.
std::string WrittenOut(const std::string& name) {
    auto file = Paths::Scenes() / (name + ".json");
    auto text = ReadWholeFile(file);
    std::vector<SceneProblem> problems;
    nlohmann::json doc;
    if (!text || !SceneFile::Parse(*text, file.string(), doc, problems) ||
        !SceneParts::Expand(doc, file.string(), problems)) {
        for (auto& p : problems) {
            std::cerr << p.ToString() << "\n";
        }
        throw std::runtime_error("cannot expand " + file.string());
    }
    return doc.dump(2) + "\n";
}

void Load(benchmark::State& state, const std::filesystem::path& file) {
    testutil::TestWorld w;
    for (auto _ : state) {
        auto text = ReadWholeFile(file);
        std::vector<SceneProblem> problems;
        if (!text || !SceneFile::CheckText(*text, file.string(), problems)) {
            state.SkipWithError("the scene has problems");
            return;
        }
    }
}

void BM_LoadWithParts(benchmark::State& state, const char* name) {
    Load(state, Paths::Scenes() / (std::string(name) + ".json"));
}

void BM_LoadWrittenOut(benchmark::State& state, const char* name) {
    testutil::TempDir dir;
    auto file = dir / (std::string(name) + ".json");
    std::ofstream(file) << WrittenOut(name);
    Load(state, file);
}

// The first load of a process: every part file read and parsed (each run reads
// its parts from a folder of its own, which the cache of parsed parts has not seen).
void BM_LoadWithPartsFirstTime(benchmark::State& state, const char* name) {
    testutil::TestWorld w;
    testutil::TempDir dir;
    auto file = Paths::Scenes() / (std::string(name) + ".json");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto parts = dir / std::to_string(run++);
        std::filesystem::copy(Paths::Scenes() / "parts", parts,
                              std::filesystem::copy_options::recursive);
        state.ResumeTiming();
        auto text = ReadWholeFile(file);
        std::vector<SceneProblem> problems;
        nlohmann::json doc;
        Scene scratch(name, -1);
        if (!text || !SceneFile::Parse(*text, file.string(), doc, problems) ||
            !SceneParts::Expand(doc, file.string(), parts, problems) ||
            !SceneFile::Instantiate(doc, file.string(), scratch, problems)) {
            state.SkipWithError("the scene has problems");
            return;
        }
    }
}

// The heaviest scene, a ride made mostly of parts, the menu.
BENCHMARK_CAPTURE(BM_LoadWithParts, IslandPark, "IslandPark")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWrittenOut, IslandPark, "IslandPark")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWithParts, Wheel, "Wheel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWrittenOut, Wheel, "Wheel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWithParts, Menu, "Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWrittenOut, Menu, "Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWithPartsFirstTime, IslandPark, "IslandPark")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_LoadWithPartsFirstTime, Wheel, "Wheel")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

int WriteOut(const std::filesystem::path& dir) {
    std::string error;
    auto names = SceneFile::ReadBuildTable(Paths::Scenes() / "build.json", error);
    if (!names) {
        std::cerr << error << "\n";
        return 1;
    }
    std::filesystem::create_directories(dir);
    testutil::TestWorld w;
    for (auto& name : *names) {
        std::ofstream(dir / (name + ".json")) << WrittenOut(name);
    }
    std::cout << names->size() << " scenes written out to " << dir.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-out") == 0) {
        return WriteOut(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
