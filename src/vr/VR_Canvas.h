#pragma once
// The world-space canvas of a scene that rides with the camera, one unit in
// front of it, with an optional slider progress bar.
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Slider.h"

namespace Quillon::VR {

class VR_Canvas : public platform::Script {
  public:
    // The canvas of the current scene (set before its first frame).
    static platform::Ref<VR_Canvas> _instance;

    // A slider progress bar on the canvas; may be empty.
    platform::Ref<platform::Slider> ProgressBar;

    // Shows `progress` on the slider (0 hides it); nothing without canvas or slider.
    static void SetProgressBar(float progress);

    void OnStart() override;
};

}  // namespace Quillon::VR
