#pragma once
// The render module's share of the frame and the state the window draws:
// enabled cameras, video players, the full-screen movie and the debug
// overlay's passes. Videos and the movie advance in the animation step (real
// seconds); the overlay pass closes in the drawing step, after the scripts'
// OnDebugOverlay calls.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Movie.h"

namespace platform {

class Camera;
class VideoPlayer;

class RenderSystem final : public EngineSystem {
  public:
    // The live engine's system, made on first use.
    static RenderSystem& Get();
    // The live engine's system if it exists (null without an engine too).
    static RenderSystem* Find();

    int Order() const override { return 50; }
    void Animate(double dt) override;
    void Draw() override;

    void AddVideo(VideoPlayer* player);
    void RemoveVideo(VideoPlayer* player);

    void AddLabel(const ScreenRect& rect, std::string_view text, const LabelStyle& style);
    const std::vector<OverlayLabel>& ShownLabels() const { return shown_; }

    std::vector<Camera*> cameras;  // enabled ones, in enabling order
    MoviePlayback movie;
    bool moviePlaying = false;

  private:
    void EndOverlayPass();
    void TraceCameraPose();

    std::vector<VideoPlayer*> videos_;
    bool steppingVideos_ = false;
    bool videosRemoved_ = false;
    // The pass being drawn (first passCount_ entries) and the last finished one.
    std::vector<OverlayLabel> pass_;
    size_t passCount_ = 0;
    std::vector<OverlayLabel> shown_;
    // The main camera's pose as last traced.
    Ref<Camera> posedCamera_;
    glm::vec3 posedPosition_{0.0f};
    glm::vec3 posedEuler_{0.0f};
    double posedAt_ = -1.0;
};

}  // namespace platform
