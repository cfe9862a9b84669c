#pragma once
// The gaze pointer's reticle: the dot in the middle of the view. The gaze
// pointer works only while a reticle is enabled on an active object (scenes
// switch the reticle's object with the VR mode). It shows where the gaze
// rests and how far away that is.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/vr_runtime/VRRuntimeComponent.h"

namespace platform {

class GazeReticle final : public VRRuntimeComponent {
  public:
    // What the gaze rests on (null: nothing).
    SceneObject* Target() const { return target_.Get(); }
    // Metres from the camera to the gaze's hit point; 0 when the gaze rests
    // on nothing or on something the ray cast did not find.
    float Distance() const { return distance_; }

    // Set by the gaze pointer each frame.
    void Show(SceneObject* target, float distance);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Ref<SceneObject> target_;
    float distance_ = 0.0f;
};

}  // namespace platform
