#include "app/runner/Runner.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "app/runner/CommandLine.h"
#include "app/runner/GameRun.h"
#include "app/runner/PlayRun.h"
#include "app/runner/PreferencesPrinter.h"
#include "app/runner/ShotRun.h"
#include "app/runner/Tour.h"
#include "app/runner/TraceWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneParts.h"
#include "platform/core/Utf8.h"
#include "platform/io/Picture.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Texture.h"
#include "platform/services/LocalNotificationService.h"

namespace runner {
namespace {

// Prints the usage under the error and returns the status, so a caller can end its command with a
// single return statement.
int Refuse(const std::string& error) {
    std::cerr << "dinopark: " << error << "\n" << Usage();
    return 2;
}

// An empty dataDir falls back to the platform's data folder. The prefs and notifications commands
// both resolve it here, so they look in the same place.
std::filesystem::path DataDir(const RunOptions& o) {
    return o.dataDir.empty() ? platform::Paths::DataDirectory() : std::filesystem::path(o.dataDir);
}

int RunCommand(const RunOptions& options) {
    std::ofstream file;
    std::unique_ptr<TraceWriter> writer;
    if (options.traceFile == "-") {
        writer = std::make_unique<TraceWriter>(TraceWriter::ToStream(std::cout));
    } else if (!options.traceFile.empty()) {
        file.open(options.traceFile, std::ios::trunc);
        if (!file) {
            return Refuse("cannot write the trace file " + options.traceFile);
        }
        writer = std::make_unique<TraceWriter>(TraceWriter::ToStream(file));
    }
    GameRun run(options);
    std::string error;
    if (!run.Start(error)) {
        return Refuse(platform::ValidUtf8(error));
    }
    run.RunToEnd();
    run.Finish();
    // Each output file that did not get all of its bytes is one message and a failed run.
    int status = 0;
    if (std::string problem = run.OutputProblem(); !problem.empty()) {
        std::cerr << "dinopark: " << platform::ValidUtf8(problem) << "\n";
        status = 1;
    }
    writer.reset();
    std::ostream& trace = options.traceFile == "-" ? std::cout : file;
    if (!options.traceFile.empty() && !trace.flush()) {
        std::cerr << "dinopark: cannot write the trace file "
                  << (options.traceFile == "-" ? std::string("(standard output)")
                                               : options.traceFile)
                  << " to the end\n";
        status = 1;
    }
    return status;
}

int PrefsCommand(const RunOptions& options) {
    std::string error;
    if (!PrintPreferences(DataDir(options), std::cout, error)) {
        std::cerr << "dinopark: " << error << "\n";
        return 1;
    }
    return 0;
}

// A scene file's problems, and then those of the meshes and textures it
// names: a scene with a broken mesh or a missing texture still runs (with a
// magenta stand-in), but its author wants to hear of it.
void CheckSceneFile(const std::filesystem::path& file, std::vector<platform::SceneProblem>& found) {
    platform::SceneFile::Check(file, found, &platform::MeshLibrary::CheckScene);
}

// Reads every scene file (of the build table, or the ones given) without
// running it, and prints one line per problem.
int CheckCommand(const std::vector<std::string>& paths) {
    // Every texture the game would draw as the magenta stand-in is a problem where it is
    // named: the file is decoded whole, within the limits drawing applies.
    platform::Texture::SetFileCheck([](const std::filesystem::path& file) {
        std::string error;  // names the file
        return platform::io::Picture::Load(file, &error) ? std::string() : error;
    });
    struct Unset {
        ~Unset() { platform::Texture::SetFileCheck(nullptr); }
    } unset;
    std::vector<std::filesystem::path> files;
    if (paths.empty()) {
        std::string error;
        auto names =
            platform::SceneFile::ReadBuildTable(platform::Paths::Scenes() / "build.json", error);
        if (!names) {
            std::cout << error << "\n";
            return 1;
        }
        for (auto& name : *names) {
            auto file = platform::Paths::Scenes() / (name + ".json");
            // A scene of the table without a file yet is allowed: it loads empty.
            if (std::filesystem::exists(file)) {
                files.push_back(file);
            }
        }
    } else {
        files.assign(paths.begin(), paths.end());
    }
    size_t problems = 0;
    for (auto& file : files) {
        std::vector<platform::SceneProblem> found;
        CheckSceneFile(file, found);
        for (auto& p : found) {
            std::cout << platform::ValidUtf8(p.ToString()) << "\n";
        }
        problems += found.size();
    }
    size_t parts = 0;
    if (paths.empty()) {
        // Every part on its own too, so a part no scene places yet is checked as well: its
        // file, the parts it places and its overrides (its objects are checked where placed).
        const auto dir = platform::Paths::Scenes() / "parts";
        std::vector<std::filesystem::path> partFiles;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file() && it->path().extension() == ".json") {
                partFiles.push_back(it->path());
            }
        }
        std::sort(partFiles.begin(), partFiles.end());
        for (auto& file : partFiles) {
            auto name = std::filesystem::relative(file, dir).replace_extension().generic_string();
            nlohmann::json document = {{"objects", {{{"part", name}}}}};
            std::vector<platform::SceneProblem> found;
            platform::SceneParts::Expand(document, file.string(), dir, found);
            for (auto& p : found) {
                std::cout << platform::ValidUtf8(p.ToString()) << "\n";
            }
            problems += found.size();
            ++parts;
        }
    }
    std::cerr << files.size() << " scene files"
              << (parts ? " and " + std::to_string(parts) + " parts" : "") << " checked, "
              << problems << " problems\n";
    return problems ? 1 : 0;
}

}  // namespace

int RunMain(const std::vector<std::string>& args) {
    std::string error;
    auto cl = ParseCommandLine(args, error);
    if (!cl) {
        return Refuse(error);
    }
    if (cl->command == "help") {
        std::cout << Usage();
        return 0;
    }
    if (cl->command == "version") {
        std::cout << Version() << "\n";
        return 0;
    }
    if (cl->command == "run") {
        return RunCommand(cl->run);
    }
    if (cl->command == "play") {
        return PlayCommand(cl->run);
    }
    if (cl->command == "shot") {
        return ShotCommand(cl->run);
    }
    if (cl->command == "tour") {
        return RunTour(cl->run.dataDir, std::cout, cl->run.outDir, cl->run.verbose);
    }
    if (cl->command == "prefs") {
        return PrefsCommand(cl->run);
    }
    if (cl->command == "notifications") {
        std::cout << platform::services::ListPendingNotifications(DataDir(cl->run));
        return 0;
    }
    return CheckCommand(cl->paths);
}

}  // namespace runner
