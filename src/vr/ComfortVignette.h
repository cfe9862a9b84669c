#pragma once
// The comfort vignette: while the VR player is moved by something other than
// their own head (the walk switch's walk, the stick, a smooth turn of the
// view) the edges of the view darken, narrowing it, which eases the
// discomfort of seeing motion the body does not feel; once the motion stops
// the view opens again. The preference "PrefComfortVignette" (1 unless
// stored) switches it; outside VR mode it never shows. The darkening is the
// image `vignette` (a picture clear in the middle, dark at the edges) on a
// canvas just in front of the VR camera.
#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/ui/Image.h"

class ComfortVignette : public platform::Script {
  public:
    // What moves the player (the VR rig); set in the scene.
    platform::Ref<platform::SceneObject> body;
    // The darkening picture; set in the scene.
    platform::Ref<platform::Image> vignette;
    // Metres per second of horizontal motion from which the player counts as moved.
    float moveSpeed = 0.3f;
    // The picture's opacity while the player is moved.
    float strength = 1.0f;
    // Seconds (unscaled) the vignette takes to close or open.
    float fadeTime = 0.25f;

    // Whether the player counted as moved in the last frame.
    bool Moved() const { return moved_; }
    // The picture's opacity now, 0 to `strength`.
    float Shown() const { return shown_; }

  protected:
    void OnEnable() override;
    void OnUpdate() override;

  private:
    void Apply();
    glm::vec3 last_{0.0f};
    float lastYaw_ = 0.0f;
    bool hasLast_ = false;
    bool moved_ = false;
    float shown_ = 0.0f;
};
