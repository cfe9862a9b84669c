/*
 * Hangs the canvas on the main camera when the script starts and offers static access to its
 * slider: the canvas that started last is `_instance`, and SetProgressBar reaches the slider
 * through it.
 */
#include "vr/VR_Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace Quillon::VR {

Ref<VR_Canvas> VR_Canvas::_instance;

REGISTER_COMPONENT_AS(VR_Canvas, "VR_Canvas", field("ProgressBar", &VR_Canvas::ProgressBar));
REGISTER_ENGINE_STATICS(VR_Canvas::_instance);

void VR_Canvas::OnStart() {
    _instance = this;
    if (Camera* camera = Camera::Main()) {
        Owner().SetParent(&camera->Owner(), true);
        Owner().SetLocalPosition({0.0f, 0.0f, 1.0f});
    }
    SetProgressBar(0.0f);
}

void VR_Canvas::SetProgressBar(float progress) {
    VR_Canvas* canvas = _instance.Get();
    if (!canvas || !canvas->ProgressBar) {
        return;
    }
    Slider& slider = *canvas->ProgressBar;
    // Exactly 0 hides the slider and leaves its old value; other values show it.
    if (progress != 0.0f) {
        slider.Owner().SetActive(true);
        slider.SetValue(progress);
    } else {
        slider.Owner().SetActive(false);
    }
}

}  // namespace Quillon::VR
