#include "platform/render/detail/RenderSystem.h"
#include <cmath>

#include "platform/render/Camera.h"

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
    if (Trace::Enabled()) {
        TraceCameraPose();
    }
}

void RenderSystem::TraceCameraPose() {
    // What the player sees moves with the main camera (walking, the head
    // turning, a ride): its pose goes on the trace when it has moved by a
    // centimetre or half a degree, at most four times a second, and at once
    // when another camera becomes the main one.
    Camera* main = Camera::Main();
    if (!main) {
        return;
    }
    const SceneObject& o = main->Owner();
    glm::vec3 position = o.Position();
    glm::vec3 euler = o.EulerAngles();
    double now = Engine::Current().GetTime().unscaledTime;
    bool switched = posedCamera_.Get() != main;
    auto angle = [](float a, float b) {
        float d = std::fmod(std::abs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    };
    bool moved = glm::length(position - posedPosition_) >= 0.01f ||
                 angle(euler.x, posedEuler_.x) >= 0.5f || angle(euler.y, posedEuler_.y) >= 0.5f ||
                 angle(euler.z, posedEuler_.z) >= 0.5f;
    if (!switched && (!moved || now - posedAt_ < 0.25 - 1e-9)) {
        return;
    }
    posedCamera_ = main;
    posedPosition_ = position;
    posedEuler_ = euler;
    posedAt_ = now;
    // Rounded in double precision so that the trace prints 1.7, not 1.69999.
    auto round = [](float v, double perUnit) { return std::round(double(v) * perUnit) / perUnit; };
    Trace::Emit(
        "camera.pose",
        {{"path", o.Path()},
         {"position", {round(position.x, 100), round(position.y, 100), round(position.z, 100)}},
         {"rotation", {round(euler.x, 10), round(euler.y, 10), round(euler.z, 10)}}});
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
