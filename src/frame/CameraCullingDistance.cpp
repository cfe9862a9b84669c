/*
 * Sets per-layer draw distances once, at start, on the camera of its own object, and only warns
 * when there is none.
 */
#include "frame/CameraCullingDistance.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"

using namespace platform;

REGISTER_SCRIPT(CameraCullingDistance);

void CameraCullingDistance::OnStart() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        Log::Warning("CameraCullingDistance: " + Owner().Path() + " has no camera to cull for");
        return;
    }
    camera->layerCullSpherical = true;
    // Starts at zero throughout, because a layer left at 0 is drawn up to the far plane.
    std::array<float, Camera::kLayerCount> distances{};
    distances[11] = 80.0f;   // dinosaurs
    distances[12] = 80.0f;   // plants
    distances[13] = 110.0f;  // props
    camera->SetLayerCullDistances(distances);
}
