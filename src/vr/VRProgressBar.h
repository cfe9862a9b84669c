#pragma once
// The shared gaze-dwell strip: a textured strip whose main texture offset
// shows the progress, hidden while the progress is 0.
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

class VRProgressBar : public platform::Script {
  public:
    // The shared bar: the last one enabled.
    static platform::Ref<VRProgressBar> instance;

    // Horizontal texture offset of an empty bar.
    float zeroOffset = 0.15f;
    // Horizontal texture offset of a full bar.
    float maxOffet = 0.54f;
    // The strip's renderer (looked up when enabled).
    platform::Ref<platform::Renderer> meshRenderer;
    // The strip's own material (looked up when enabled).
    std::shared_ptr<platform::Material> meshMaterial;
    // The main texture's offset found when the bar was enabled.
    glm::vec2 orgTextureOffset{0.0f};

    // Shows `progress`, 0 to 100, on the shared bar; 0 hides it. Nothing
    // happens while no bar exists.
    static void SetProgressBar(float progress);
    // Shows `progress` on this bar (scene data reaches it as "SetProgressBar").
    void ShowProgress(float progress);

    void OnEnable() override;
};
