// Scene files made of parts against the same scenes written out: a shipped
// scene's file read, parsed, its parts expanded and its objects created
// (everything a load does before the objects wake, which is the same for
// both). The written-out form is made at start-up by expanding the shipped
// file, so both create the very same objects. Parsed parts are kept for the
// process, so a load after the first reads only the scene's own file; the
// first load's figure is BM_LoadWithPartsFirstTime (and ...AfterMenu: the first
// load after the menu's, the game's usual order).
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

// Folders of their own holding a copy of the shipped parts, one per run, which the
// cache of parsed parts has not seen. They are made before the timing and each file is
// read once, as shipped files have been: the timed reads then pay neither the copying's
// cache misses nor the access-time update of a file's first read after it was written.
std::vector<std::filesystem::path> UnseenParts(const testutil::TempDir& dir, int runs) {
    std::vector<std::filesystem::path> folders;
    for (int run = 0; run < runs; ++run) {
        folders.push_back(dir / std::to_string(run));
        std::filesystem::copy(Paths::Scenes() / "parts", folders.back(),
                              std::filesystem::copy_options::recursive);
        for (auto& entry : std::filesystem::recursive_directory_iterator(folders.back())) {
            if (entry.is_regular_file()) {
                benchmark::DoNotOptimize(ReadWholeFile(entry.path()));
            }
        }
    }
    return folders;
}

bool LoadWith(const char* name, const std::filesystem::path& parts) {
    auto file = Paths::Scenes() / (std::string(name) + ".json");
    auto text = ReadWholeFile(file);
    std::vector<SceneProblem> problems;
    nlohmann::json doc;
    Scene scratch(name, -1);
    return text && SceneFile::Parse(*text, file.string(), doc, problems) &&
           SceneParts::Expand(doc, file.string(), parts, problems) &&
           SceneFile::Instantiate(doc, file.string(), scratch, problems);
}

// The first load of a process: every part the scene places read and parsed. With
// `after` (a scene name), that scene was loaded first with the same parts, as the
// game loads the menu before a ride or the park: the parts they share are parsed then.
void FirstTime(benchmark::State& state, const char* name, const char* after) {
    testutil::TestWorld w;
    testutil::TempDir dir;
    const auto folders = UnseenParts(dir, static_cast<int>(state.max_iterations));
    if (after) {
        for (auto& parts : folders) {
            LoadWith(after, parts);
        }
    }
    size_t run = 0;
    for (auto _ : state) {
        if (!LoadWith(name, folders.at(run++))) {
            state.SkipWithError("the scene has problems");
            return;
        }
    }
}

void BM_LoadWithPartsFirstTime(benchmark::State& state, const char* name) {
    FirstTime(state, name, nullptr);
}

void BM_LoadWithPartsFirstTimeAfterMenu(benchmark::State& state, const char* name) {
    FirstTime(state, name, "Menu");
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
BENCHMARK_CAPTURE(BM_LoadWithPartsFirstTime, Menu, "Menu")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_LoadWithPartsFirstTimeAfterMenu, IslandPark, "IslandPark")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_LoadWithPartsFirstTimeAfterMenu, Wheel, "Wheel")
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
