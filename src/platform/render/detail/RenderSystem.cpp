#include "platform/render/detail/RenderSystem.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/render/VideoPlayer.h"

namespace platform {

RenderSystem& RenderSystem::Get() {
    return Engine::Current().System<RenderSystem>();
}

RenderSystem* RenderSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSystem<RenderSystem>() : nullptr;
}

void RenderSystem::AddVideo(VideoPlayer* player) {
    videos_.push_back(player);
}

void RenderSystem::RemoveVideo(VideoPlayer* player) {
    auto it = std::find(videos_.begin(), videos_.end(), player);
    if (it == videos_.end()) {
        return;
    }
    if (steppingVideos_) {
        // Keep the indices of the loop in Animate valid; compacted after it.
        *it = nullptr;
        videosRemoved_ = true;
    } else {
        videos_.erase(it);
    }
}

void RenderSystem::Animate(double /*scaledDt*/) {
    // Playback runs in real time whatever the game's time scale.
    const double dt = Engine::Current().GetTime().unscaledDelta;
    steppingVideos_ = true;
    for (size_t i = 0; i < videos_.size(); ++i) {
        if (VideoPlayer* v = videos_[i]) {
            v->Step(dt);
        }
    }
    steppingVideos_ = false;
    if (videosRemoved_) {
        videos_.erase(std::remove(videos_.begin(), videos_.end(), nullptr), videos_.end());
        videosRemoved_ = false;
    }
    if (moviePlaying) {
        movie.elapsed += dt;
        if (movie.length > 0.0 && movie.elapsed + 1e-9 >= movie.length) {
            moviePlaying = false;
            if (Trace::Enabled()) {
                Trace::Emit("movie.end", {{"file", movie.file}});
            }
        }
    }
}

void RenderSystem::AddLabel(const ScreenRect& rect, std::string_view text,
                            const LabelStyle& style) {
    if (passCount_ == pass_.size()) {
        pass_.emplace_back();
    }
    OverlayLabel& label = pass_[passCount_++];
    label.rect = rect;
    label.text.assign(text);  // reuses the string's storage from earlier passes
    label.style = style;
}

void RenderSystem::Draw() {
    EndOverlayPass();
}

void RenderSystem::EndOverlayPass() {
    bool textsChanged = passCount_ != shown_.size();
    bool restChanged = false;
    for (size_t i = 0; i < passCount_ && i < shown_.size(); ++i) {
        textsChanged = textsChanged || pass_[i].text != shown_[i].text;
        restChanged =
            restChanged || pass_[i].rect != shown_[i].rect || pass_[i].style != shown_[i].style;
    }
    if (textsChanged || restChanged) {
        shown_.resize(passCount_);
        for (size_t i = 0; i < passCount_; ++i) {
            shown_[i].rect = pass_[i].rect;
            shown_[i].text.assign(pass_[i].text);
            shown_[i].style = pass_[i].style;
        }
        if (textsChanged && Trace::Enabled()) {
            nlohmann::json lines = nlohmann::json::array();
            for (const auto& l : shown_) {
                lines.push_back(l.text);
            }
            Trace::Emit("overlay.text", {{"lines", std::move(lines)}});
        }
    }
    passCount_ = 0;
}

}  // namespace platform
