/*
 * Holds what the drawing commands share: renderer options read from the installed settings, an
 * echo of the log on standard error, and the message for a machine that cannot draw. The settings
 * must be installed before the options are read, which GameRun::Start does.
 */
#include "app/runner/DrawHost.h"

#include <iostream>

#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace runner {

platform::gfx::RenderOptions RenderOptionsFromSettings() {
    platform::gfx::RenderOptions options;
    const auto& settings = platform::services::Services::CurrentSettings();
    // Lengths are set in millimetres and handed on in metres: 64 becomes 0.064. A key that is
    // missing leaves the renderer's default.
    if (settings.Has("display.eye_separation_mm")) {
        options.eyeSeparation =
            static_cast<float>(settings.GetDouble("display.eye_separation_mm")) / 1000.0f;
    }
    if (settings.Has("display.lens_separation_mm")) {
        options.lensSeparation =
            static_cast<float>(settings.GetDouble("display.lens_separation_mm")) / 1000.0f;
    }
    if (settings.Has("display.screen_width_mm")) {
        options.screenWidth =
            static_cast<float>(settings.GetDouble("display.screen_width_mm")) / 1000.0f;
    }
    // The two coefficients describe one lens, so a lone one is ignored.
    if (settings.Has("display.lens_k1") && settings.Has("display.lens_k2")) {
        options.lensCoefficients = {static_cast<float>(settings.GetDouble("display.lens_k1")),
                                    static_cast<float>(settings.GetDouble("display.lens_k2"))};
    }
    return options;
}

LogEcho::LogEcho() {
    // The id returned here is what the destructor needs to remove the listener.
    listener_ = platform::Log::AddListener([](platform::LogLevel level, std::string_view text) {
        if (level != platform::LogLevel::Debug) {
            std::cerr << "dinopark: " << platform::LogLevelName(level) << ": " << text << "\n";
        }
    });
}

LogEcho::~LogEcho() {
    platform::Log::RemoveListener(listener_);
}

int NoGraphics(const std::string& why) {
    std::cerr << "dinopark: cannot draw: " << why
              << "; `run`, `check` and `tour` work without graphics\n";
    return 2;
}

}  // namespace runner
