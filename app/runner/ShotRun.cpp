/*
 * Draws a game run offscreen and saves a PNG for each asked time. Open makes the graphics context,
 * Attach builds the renderer and target in it and hooks State::Draw into the run's draw stage, and
 * Detach unhooks it and reports whether a file failed. From then on control is inverted: stepping
 * the run calls Draw, which works through the sorted picture list. ShotCommand goes through this
 * order for one run.
 */
#include "app/runner/ShotRun.h"

#include <algorithm>
#include <iostream>

#include "app/runner/DrawHost.h"
#include "app/runner/GameRun.h"
#include "platform/core/Engine.h"
#include "platform/gfx/DrawStage.h"
#include "platform/gfx/OffscreenTarget.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/host/OffscreenContext.h"

namespace runner {

struct Photographer::State {
    std::unique_ptr<platform::host::OffscreenContext> context;
    std::unique_ptr<platform::gfx::SceneRenderer> renderer;
    std::unique_ptr<platform::gfx::OffscreenTarget> target;
    // Borrowed from the run's engine, not owned. It is non-null just while Draw is hooked in.
    platform::gfx::DrawStage* stage = nullptr;
    std::vector<Picture> pictures;
    std::filesystem::path folder;
    std::function<void(const std::filesystem::path&)> written;
    // Index of the first picture not yet handled. Since the list is sorted by time, Draw need look
    // no further than this entry.
    size_t next = 0;
    int status = 0;
    std::vector<std::uint8_t> pixels;

    // With frames 0.02 s apart, pictures at 1.00, 1.01 and 1.03 are taken at 1.00, 1.02 and 1.04.
    // The slack of 1e-9 keeps a clock sum that lands a hair below an asked time from delaying its
    // picture by a frame.
    void Draw() {
        double now = platform::Engine::Current().GetTime().unscaledTime;
        bool drawn = false;
        // Every time due by this frame gets this frame's picture.
        while (next < pictures.size() && pictures[next].at <= now + 1e-9) {
            // Rendering and reading back wait until a picture is due and happen once per frame, so
            // other frames cost no drawing here and pictures due together share the same pixels.
            if (!drawn) {
                renderer->Render(target->Width(), target->Height(), target->Framebuffer());
                target->Read(pixels);
                drawn = true;
            }
            std::filesystem::path file = folder / (pictures[next].label + ".png");
            std::string error;
            if (platform::gfx::WritePng(file, target->Width(), target->Height(), pixels, error)) {
                if (written) {
                    written(file);
                }
            } else {
                std::cerr << "dinopark: " << error << "\n";
                status = 1;
            }
            // Advances after a failed write as well, so the next frame does not retry it; the
            // failure stays recorded in status.
            ++next;
        }
    }
};

Photographer::Photographer() : state_(std::make_unique<State>()) {}

Photographer::~Photographer() {
    // The draw callback refers to the State, so it must be gone before any part of the State is.
    Detach();
    // GL objects go before the context they live in.
    state_->target.reset();
    state_->renderer.reset();
    state_->context.reset();
}

bool Photographer::Open(std::string& error) {
    state_->context = platform::host::OffscreenContext::Create(error);
    return state_->context != nullptr;
}

bool Photographer::Attach(GameRun& run, int width, int height, std::vector<Picture> pictures,
                          std::filesystem::path folder,
                          std::function<void(const std::filesystem::path&)> written,
                          std::string& error) {
    State& s = *state_;
    s.renderer = std::make_unique<platform::gfx::SceneRenderer>();
    s.target = std::make_unique<platform::gfx::OffscreenTarget>();
    // Needs the context from Open. The stage is set further down, so a failure here leaves nothing
    // hooked into the run.
    if (!s.renderer->Init(RenderOptionsFromSettings(), error) ||
        !s.target->Resize(width, height, error)) {
        return false;
    }
    // Draw relies on ascending times; the stable sort also keeps pictures with equal times in the
    // order given.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.at < b.at; });
    s.pictures = std::move(pictures);
    s.folder = std::move(folder);
    s.written = std::move(written);
    s.stage = &run.Engine().System<platform::gfx::DrawStage>();
    s.stage->draw = [&s] { s.Draw(); };
    return true;
}

int Photographer::Detach() {
    // The null test makes a second call harmless: after ShotCommand has detached, the destructor
    // finds no stage.
    if (state_->stage) {
        state_->stage->draw = nullptr;
        state_->stage = nullptr;
    }
    return state_->status;
}

int ShotCommand(const RunOptions& given) {
    RunOptions options = given;
    std::vector<Photographer::Picture> pictures;
    // Times and labels are paired by index, so each time needs a label at the same position.
    for (size_t i = 0; i < options.shotTimes.size(); ++i) {
        pictures.push_back({options.shotTimes[i], options.shotLabels[i]});
    }
    // The run lasts until the latest picture: times 3, 12.5 and 7 give 12.5 seconds. At least one
    // time is required, since the result is dereferenced.
    options.seconds = *std::max_element(options.shotTimes.begin(), options.shotTimes.end());

    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    // The folder itself is tested rather than the error code, so one that already exists is fine.
    if (!std::filesystem::is_directory(options.outDir)) {
        std::cerr << "dinopark: cannot make the picture folder " << options.outDir << "\n";
        return 2;
    }
    Photographer photographer;
    std::string error;
    // Tried before the game is created, so a machine without GL fails without starting a run.
    if (!photographer.Open(error)) {
        return NoGraphics(error);
    }
    LogEcho echo;
    GameRun run(options);
    if (!run.Start(error)) {
        std::cerr << "dinopark: " << error << "\n";
        return 2;
    }
    if (!photographer.Attach(
            run, options.width, options.height, std::move(pictures), options.outDir,
            [](const std::filesystem::path& file) { std::cout << file.string() << "\n"; }, error)) {
        std::cerr << "dinopark: " << error << "\n";
        return 2;
    }
    // A time of 0 is the first frame's picture.
    run.Engine().Step();
    run.RunToEnd();
    // Must happen while the run still exists. The run is declared after the photographer and so
    // destroyed first, which would leave a hooked stage pointer dangling.
    int status = photographer.Detach();
    run.Finish();
    return status;
}

}  // namespace runner
