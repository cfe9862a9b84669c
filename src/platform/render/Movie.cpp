/*
 * Keeps one full-screen movie at a time in the engine's RenderSystem, as a MoviePlayback record
 * and a moviePlaying flag. PlayFullScreen() fills the record and raises the flag once the file's
 * header has been read. RenderSystem::Animate() then advances `elapsed` and drops the flag at the
 * end, while Stop() drops it early.
 */
#include "platform/render/Movie.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"
#include "platform/render/detail/RenderSystem.h"
#include "platform/render/detail/VideoInfo.h"

namespace platform {

void Movie::PlayFullScreen(std::string_view file, const Color& background, MovieControls controls,
                           MovieScaling scaling) {
    RenderSystem& system = RenderSystem::Get();
    MoviePlayback& movie = system.movie;
    movie = MoviePlayback{std::string(file), background, controls, scaling, 0.0, 0.0};
    // The new request replaces the old one before its file is checked, so after a failure
    // Current() names the failed file and IsPlaying() is false.
    system.moviePlaying = false;
    if (Trace::Enabled()) {
        // A float 0.1 widened to double would print as 0.10000000149; rounding to four decimals
        // traces 0.1.
        auto channel = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
        Trace::Emit("movie.play", {{"file", movie.file},
                                   {"background",
                                    {channel(background.r), channel(background.g),
                                     channel(background.b), channel(background.a)}},
                                   {"controls", std::string(EnumToName(controls))},
                                   {"scaling", std::string(EnumToName(scaling))}});
    }
    std::string error;
    const bool safe = !file.empty() && file.find("..") == std::string_view::npos &&
                      std::filesystem::path(std::string(file)).is_relative();
    auto info =
        safe ? detail::ReadVideoInfo(Paths::Assets() / std::string(file), error) : std::nullopt;
    if (!info) {
        Log::Error("Movie::PlayFullScreen(\"" + std::string(file) +
                   "\"): " + (safe ? error : std::string("not a file under assets/")));
        return;
    }
    movie.length = info->length;
    system.moviePlaying = true;
}

bool Movie::IsPlaying() {
    RenderSystem* system = RenderSystem::Find();
    return system && system->moviePlaying;
}

const MoviePlayback& Movie::Current() {
    // Stands in when there is no RenderSystem, so that a reference can still be returned.
    static const MoviePlayback none;
    RenderSystem* system = RenderSystem::Find();
    return system ? system->movie : none;
}

void Movie::Stop() {
    if (RenderSystem* system = RenderSystem::Find(); system && system->moviePlaying) {
        system->moviePlaying = false;
        if (Trace::Enabled()) {
            Trace::Emit("movie.stop", {{"file", system->movie.file}});
        }
    }
}

}  // namespace platform
