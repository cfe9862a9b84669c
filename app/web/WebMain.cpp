// The browser page's entry: reads the page's address parameters (handed over
// by the page's script as the one argument), runs the game with its data
// directory in the browser's storage, and steps it from the browser's frame
// callback. The page has one thread: scene files, service jobs and web
// requests all complete between frames.
//
// A timed run (seconds=S) steps the fixed clock as fast as the page allows,
// yielding to the browser every few milliseconds so that its requests and
// storage can answer, then saves, flushes the storage and tells the page.
#include <emscripten.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/runner/GameRun.h"
#include "app/runner/TraceWriter.h"
#include "app/web/PageQuery.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/services/Services.h"
#include "platform/services/web/BrowserDeviceBridge.h"

namespace {

// Where the page's script puts the game's package and the browser's storage.
constexpr const char* GameRoot = "/game";
constexpr const char* DataDirectory = "/data";
constexpr const char* InputFile = "/tmp/input.json";
// A timed run hands control back to the browser after this much work.
constexpr double SliceMilliseconds = 12.0;

EM_JS(void, dp_page_failed, (const char* text), {
    if (Module.dpPageFailed)
        Module.dpPageFailed(UTF8ToString(text));
});
EM_JS(void, dp_page_finished, (), {
    if (Module.dpPageFinished)
        Module.dpPageFinished();
});
EM_JS(void, dp_page_started, (), {
    if (Module.dpPageStarted)
        Module.dpPageStarted();
});

struct Page {
    web::PageOptions options;
    std::unique_ptr<runner::TraceWriter> trace;
    std::unique_ptr<runner::GameRun> run;
    long frames = 0;
    double logicMilliseconds = 0;
};

Page* gPage = nullptr;

double NowMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Fail(const std::string& error) {
    std::cerr << "dinopark: " << error << std::endl;
    dp_page_failed(error.c_str());
}

void EndTimedRun() {
    Page& page = *gPage;
    page.run->Finish();
    page.run.reset();
    page.trace.reset();
    std::cout.flush();
    std::cerr << "dinopark: " << page.frames << " frames of logic in " << page.logicMilliseconds
              << " ms (" << page.logicMilliseconds / std::max(1L, page.frames) << " ms a frame)"
              << std::endl;
    emscripten_cancel_main_loop();
    dp_page_finished();
}

void Frame() {
    Page& page = *gPage;
    platform::Engine& engine = page.run->Engine();
    if (page.options.command == web::PageOptions::Command::Play) {
        const double start = NowMilliseconds();
        engine.Step();
        page.logicMilliseconds += NowMilliseconds() - start;
        ++page.frames;
        std::cout.flush();
        return;
    }
    const double sliceStart = NowMilliseconds();
    const double end = page.options.run.seconds;
    while (engine.GetTime().unscaledTime + 1e-9 < end) {
        const double start = NowMilliseconds();
        engine.Step();
        const double now = NowMilliseconds();
        page.logicMilliseconds += now - start;
        ++page.frames;
        if (now - sliceStart > SliceMilliseconds) {
            break;
        }
    }
    std::cout.flush();
    if (engine.GetTime().unscaledTime + 1e-9 >= end) {
        EndTimedRun();
    }
}

int PrintPreferences() {
    // Read only, as the command line's prefs command.
    std::string error;
    auto text =
        platform::ReadWholeFile(std::filesystem::path(DataDirectory) / "prefs.json", &error);
    if (!text && !error.empty()) {
        Fail(error);
        return 1;
    }
    // One console line: the store's JSON without its line breaks.
    const auto stored = nlohmann::json::parse(text ? *text : std::string("{}"), nullptr, false);
    if (stored.is_discarded()) {
        Fail(std::string(DataDirectory) + "/prefs.json is not valid JSON");
        return 1;
    }
    std::cout << stored.dump() << std::endl;
    dp_page_finished();
    return 0;
}

}  // namespace

// The page was hidden (true) or shown again (false): the game pauses as a
// phone's does in the background, and keeps its preferences before the
// browser may discard the page.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_page_visibility(int hidden) {
    if (!gPage || !gPage->run) {
        return;
    }
    platform::Engine& engine = gPage->run->Engine();
    engine.SetApplicationPaused(hidden != 0);
    if (hidden) {
        engine.Preferences().Save();
    }
}

int main(int argc, char** argv) {
    platform::Paths::SetRoot(GameRoot);
    std::string error;
    auto options = web::ParsePageQuery(argc > 1 ? argv[1] : "", error);
    if (!options) {
        Fail(error);
        return 2;
    }
    if (options->command == web::PageOptions::Command::Prefs) {
        return PrintPreferences();
    }
    gPage = new Page;
    Page& page = *gPage;
    page.options = std::move(*options);
    runner::RunOptions& run = page.options.run;
    run.dataDir = DataDirectory;
    run.realTime = page.options.command == web::PageOptions::Command::Play;
    if (!page.options.inputUrl.empty()) {
        if (!std::filesystem::exists(InputFile)) {
            Fail("cannot fetch the input script " + page.options.inputUrl);
            return 2;
        }
        run.inputFile = InputFile;
    }
    if (page.options.traceToConsole) {
        page.trace =
            std::make_unique<runner::TraceWriter>(runner::TraceWriter::ToStream(std::cout));
    }
    page.run = std::make_unique<runner::GameRun>(run);
    if (!page.run->Start(error)) {
        Fail(error);
        return 2;
    }
    namespace svc = platform::services;
    svc::Services::InstallDevice(std::make_unique<svc::BrowserDeviceBridge>(
        svc::LocalDeviceOptions::FromSettings(svc::Services::CurrentSettings(), DataDirectory)));
    dp_page_started();
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
