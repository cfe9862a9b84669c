#include "app/runner/ShotRun.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <numeric>

#include "app/runner/DrawHost.h"
#include "app/runner/GameRun.h"
#include "platform/core/Engine.h"
#include "platform/gfx/DrawStage.h"
#include "platform/gfx/OffscreenTarget.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/host/OffscreenContext.h"

namespace runner {

int ShotCommand(const RunOptions& given) {
    RunOptions options = given;
    // Pictures are taken in time order; the clock runs to the last one.
    std::vector<size_t> order(options.shotTimes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return options.shotTimes[a] < options.shotTimes[b];
    });
    options.seconds = options.shotTimes[order.back()];

    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (!std::filesystem::is_directory(options.outDir)) {
        std::cerr << "dinopark: cannot make the picture folder " << options.outDir << "\n";
        return 2;
    }

    std::string error;
    auto context = platform::host::OffscreenContext::Create(error);
    if (!context) {
        return NoGraphics(error);
    }
    GameRun run(options);
    if (!run.Start(error)) {
        std::cerr << "dinopark: " << error << "\n";
        return 2;
    }
    platform::gfx::SceneRenderer renderer;
    if (!renderer.Init(RenderOptionsFromSettings(), error)) {
        return NoGraphics(error);
    }
    platform::gfx::OffscreenTarget target;
    if (!target.Resize(options.width, options.height, error)) {
        std::cerr << "dinopark: " << error << "\n";
        return 2;
    }

    size_t next = 0;
    int status = 0;
    std::vector<std::uint8_t> pixels;
    auto& stage = run.Engine().System<platform::gfx::DrawStage>();
    stage.draw = [&] {
        double now = platform::Engine::Current().GetTime().unscaledTime;
        bool drawn = false;
        // Every time due by this frame gets this frame's picture.
        while (next < order.size() && options.shotTimes[order[next]] <= now + 1e-9) {
            if (!drawn) {
                renderer.Render(target.Width(), target.Height(), target.Framebuffer());
                target.Read(pixels);
                drawn = true;
            }
            std::filesystem::path file =
                std::filesystem::path(options.outDir) / (options.shotLabels[order[next]] + ".png");
            std::string writeError;
            if (platform::gfx::WritePng(file, target.Width(), target.Height(), pixels,
                                        writeError)) {
                std::cout << file.string() << "\n";
            } else {
                std::cerr << "dinopark: " << writeError << "\n";
                status = 1;
            }
            ++next;
        }
    };
    // A time of 0 is the first frame's picture.
    run.Engine().Step();
    run.RunToEnd();
    stage.draw = nullptr;
    run.Finish();
    return status;
}

}  // namespace runner
