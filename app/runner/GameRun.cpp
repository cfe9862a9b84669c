#include "app/runner/GameRun.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "audio/CaptionSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavFileOutput.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/input/InputScript.h"
#include "platform/io/DataDirectoryLock.h"
#include "platform/render/Screen.h"
#include "platform/services/Services.h"
#include "platform/services/ServicesFrameStep.h"

namespace runner {

struct GameRun::Extras {
    std::unique_ptr<platform::io::DataDirectoryLock> lock;
    int logListener = 0;
    bool servicesUp = false;
    std::shared_ptr<const std::string> audioProblem;
};

GameRun::GameRun(RunOptions options)
    : options_(std::move(options)), extras_(std::make_unique<Extras>()) {}

// Covers a run that was never finished, including one whose Start failed after the engine was
// made. Before that point engine_ is null and Finish is not called.
GameRun::~GameRun() {
    if (engine_) {
        Finish();
    }
}

bool GameRun::Start(std::string& error) {
    const std::filesystem::path dataDir = options_.dataDir.empty()
                                              ? platform::Paths::DataDirectory()
                                              : std::filesystem::path(options_.dataDir);
    // Before anything reads the directory: a second game on it would lose the first one's
    // writes (or the first the second's).
    extras_->lock = platform::io::DataDirectoryLock::Acquire(dataDir, error);
    if (!extras_->lock) {
        return false;
    }
    // With the lock held nobody else writes here: what a write left half done when its game
    // was killed can go.
    platform::RemoveInterruptedWrites(dataDir);
    // Every log line shows on the trace, as a player's device log would.
    extras_->logListener =
        platform::Log::AddListener([](platform::LogLevel level, std::string_view text) {
            if (platform::Trace::Enabled()) {
                platform::Trace::Emit(
                    "log", {{"level", platform::LogLevelName(level)}, {"text", std::string(text)}});
            }
        });
    platform::EngineOptions eo;
    eo.fps = options_.fps;
    if (options_.realTime) {
        eo.clock = std::make_unique<platform::WallClock>();
    }
    eo.dataDirectory = dataDir;
    engine_ = std::make_unique<platform::Engine>(std::move(eo));
    platform::Screen::SetSize(options_.width, options_.height);

    namespace svc = platform::services;
    try {
        svc::Settings settings = svc::Settings::LoadShipped();
        for (auto& [key, value] : options_.settings) {
            settings.Override(key, value);
        }
        svc::Services::InstallSettings(std::move(settings));
        svc::Services::CreateDefaults();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    extras_->servicesUp = true;
    engine_->System<platform::services::ServicesFrameStep>();
    engine_->System<CaptionSystem>();

    if (!options_.audioOut.empty()) {
        // Refused before a byte is written: the file would end past what its header counts.
        if (options_.seconds > platform::WavFileOutput::MaxSeconds()) {
            error = "--audio-out: a run of " + std::to_string(options_.seconds) +
                    " s makes a WAV file larger than the 4 GiB it can hold (at most " +
                    std::to_string(static_cast<long>(platform::WavFileOutput::MaxSeconds())) +
                    " s)";
            return false;
        }
        auto wav = platform::WavFileOutput::Open(options_.audioOut, error);
        if (!wav) {
            return false;
        }
        extras_->audioProblem = wav->Problem();
        platform::AudioMixer::Start(std::move(wav));
    }

    if (!options_.inputFile.empty()) {
        std::string inputError;
        auto script = platform::InputScript::Load(options_.inputFile, inputError);
        if (!script) {
            error = inputError;
            return false;
        }
        script->Play();
    }

    for (auto& [key, value] : options_.prefs) {
        int n = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec == std::errc() && ptr == value.data() + value.size() && !value.empty()) {
            engine_->Preferences().SetInt(key, n);
        } else {
            engine_->Preferences().SetString(key, value);
        }
    }

    if (!options_.sceneFile.empty()) {
        // A designer's file is checked whole before the run: a missing,
        // unreadable or broken file is refused with every problem named.
        std::filesystem::path file = options_.sceneFile;
        std::string readError;
        auto text = platform::ReadWholeFile(file, &readError);
        if (!text) {
            error = "cannot read scene file " + file.string() + ": " +
                    (readError.empty() ? std::string("no such file") : readError);
            return false;
        }
        std::vector<platform::SceneProblem> problems;
        // What would not stop the load is said once, by the load itself.
        std::vector<platform::SceneProblem> standIns;
        std::string name;
        platform::SceneFile::CheckText(
            *text, file.string(), problems, &standIns,
            [&name](platform::Scene& scene, const std::string&,
                    std::vector<platform::SceneProblem>&) { name = scene.Name(); });
        if (!problems.empty()) {
            error = "scene file " + file.string() + " has problems:";
            for (auto& p : problems) {
                error += "\n  " + p.ToString();
            }
            return false;
        }
        engine_->LoadFromFile(file, name.empty() ? file.stem().string() : name);
    } else {
        if (!platform::SceneManager::InBuildTable(options_.scene)) {
            error = "unknown scene \"" + options_.scene + "\" (not in scenes/build.json)";
            return false;
        }
        platform::SceneManager::Load(options_.scene);
    }
    return true;
}

void GameRun::RunToEnd() {
    engine_->RunUntil(options_.seconds);
}

std::string GameRun::OutputProblem() const {
    return extras_->audioProblem ? *extras_->audioProblem : std::string();
}

// The order matters. Preferences belong to the engine, so they are saved while it lives. The log
// listener goes after the engine, so lines logged during shutdown still reach the trace. The lock
// goes last, so no other game can take the directory while this one may still write. A second call
// finds engine_ null and does nothing.
void GameRun::Finish() {
    if (!engine_) {
        return;
    }
    engine_->Preferences().Save();
    platform::AudioMixer::Stop();
    engine_->Shutdown();
    // Services stop their workers before the engine and the log go away.
    platform::services::Services::Reset();
    engine_.reset();
    platform::Log::RemoveListener(extras_->logListener);
    extras_->lock.reset();
}

}  // namespace runner
