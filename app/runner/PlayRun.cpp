#include "app/runner/PlayRun.h"

#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "app/runner/DrawHost.h"
#include "app/runner/GameRun.h"
#include "app/runner/PlayerControls.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/gfx/DrawStage.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/host/Window.h"
#include "platform/input/BackKey.h"

namespace runner {

using platform::host::WindowEvent;

namespace {

// Seconds since this process started, from the kernel's record of its start
// (to a hundredth of a second): what a player waits from the launch.
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    std::ifstream uptime("/proc/uptime");
    double up = 0.0;
    if (close == std::string::npos || !(uptime >> up)) {
        return -1.0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // The start time is the 22nd field; the text after the name begins at the 3rd.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return up - std::stod(field) / ticks;
}

}  // namespace

int PlayCommand(const RunOptions& given) {
    RunOptions options = given;
    options.realTime = true;
    std::string error;
    platform::host::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    auto window = platform::host::Window::Create(wo, error);
    if (!window) {
        return NoGraphics(error);
    }
    options.width = std::max(1, window->Width());
    options.height = std::max(1, window->Height());
    LogEcho echo;
    GameRun run(options);
    if (!run.Start(error)) {
        std::cerr << "dinopark: " << error << "\n";
        return 2;
    }
    // Without a sound device the game runs silent, with one warning.
    platform::AudioDevice::Start();
    platform::gfx::SceneRenderer renderer;
    if (!renderer.Init(RenderOptionsFromSettings(), error)) {
        return NoGraphics(error);
    }
    std::cerr << "dinopark: playing on " << window->Describe() << "\n";
    platform::Engine& engine = run.Engine();
    auto& stage = engine.System<platform::gfx::DrawStage>();
    bool drew = false;
    stage.draw = [&] {
        int w = window->Width();
        int h = window->Height();
        renderer.Render(w, h, window->SurfaceFramebuffer());
        drew = w > 0 && h > 0;
    };

    PlayerControls controls;
    std::vector<WindowEvent> events;
    const auto frame = std::chrono::duration<double>(1.0 / window->RefreshRate());
    bool quit = false;
    bool presented = false;
    while (!quit) {
        auto started = std::chrono::steady_clock::now();
        events.clear();
        window->Poll(events);
        if (window->DisplayLost()) {
            break;
        }
        for (const WindowEvent& e : events) {
            controls.Handle(e, engine, quit);
        }
        if (quit) {
            break;
        }
        if (platform::BackKey::QuitRequested()) {
            break;
        }
        controls.Frame();
        drew = false;
        engine.Step();
        if (drew && !window->DisplayLost()) {
            window->Present();
            if (!presented) {
                presented = true;
                std::cerr << "dinopark: first frame drawn " << SecondsSinceProcessStart()
                          << " s after the start\n";
            }
        }
        if (options.secondsGiven && engine.GetTime().unscaledTime >= options.seconds) {
            break;
        }
        // Where the display does not hold frames back (a virtual display,
        // a minimised window) the loop keeps to the display's rate itself.
        std::this_thread::sleep_until(started + frame);
    }
    stage.draw = nullptr;
    double played = engine.GetTime().unscaledTime;
    platform::AudioDevice::Stop();
    run.Finish();
    if (window->DisplayLost()) {
        // Saved as on a normal quit, but the player did not ask for the end.
        std::cerr << "dinopark: the display went away after " << played
                  << " s; preferences saved\n";
        return 1;
    }
    std::cerr << "dinopark: quit after " << played << " s; preferences saved\n";
    return 0;
}

}  // namespace runner
