#include "app/runner/Runner.h"

#include <fstream>
#include <iostream>

#include "app/runner/CommandLine.h"
#include "app/runner/GameRun.h"
#include "app/runner/Tour.h"
#include "app/runner/TraceWriter.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/PreferenceStore.h"
#include "platform/services/LocalNotificationService.h"

namespace runner {
namespace {

int Refuse(const std::string& error) {
    std::cerr << "dinopark: " << error << "\n" << Usage();
    return 2;
}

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
        return Refuse(error);
    }
    run.RunToEnd();
    run.Finish();
    return 0;
}

int PrefsCommand(const RunOptions& options) {
    // Read only: printing must never move or rewrite the store.
    std::filesystem::path file = DataDir(options) / "prefs.json";
    std::string error;
    auto text = platform::ReadWholeFile(file, &error);
    if (!text) {
        if (!error.empty()) {
            std::cerr << "dinopark: " << error << "\n";
            return 1;
        }
        std::cout << "{}\n";
        return 0;
    }
    try {
        std::cout << nlohmann::json::parse(*text).dump(2) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "dinopark: " << file.string() << " cannot be read: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunMain(const std::vector<std::string>& args) {
    std::string error;
    auto cl = ParseCommandLine(args, error);
    if (!cl) {
        return Refuse(error);
    }
    if (cl->command == "run") {
        return RunCommand(cl->run);
    }
    if (cl->command == "tour") {
        return RunTour(cl->run.dataDir, std::cout);
    }
    if (cl->command == "prefs") {
        return PrefsCommand(cl->run);
    }
    if (cl->command == "notifications") {
        std::cout << platform::services::ListPendingNotifications(DataDir(cl->run));
        return 0;
    }
    return Refuse("command \"" + cl->command + "\" is not available yet");
}

}  // namespace runner
