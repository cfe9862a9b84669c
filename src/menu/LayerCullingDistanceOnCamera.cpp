/*
 * Copies four layer settings into an array indexed by layer and hands that array to a camera.
 * While enabled, the script runs ApplyDistances on VR_Park's camera event; the method is also
 * registered by name.
 */
#include "menu/LayerCullingDistanceOnCamera.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "vr/VR_Park.h"

using namespace platform;

REGISTER_SCRIPT(LayerCullingDistanceOnCamera,
                field("dinosaurs", &LayerCullingDistanceOnCamera::dinosaurs),
                field("plants", &LayerCullingDistanceOnCamera::plants),
                field("props", &LayerCullingDistanceOnCamera::props),
                field("trees", &LayerCullingDistanceOnCamera::trees),
                method("ApplyDistances", &LayerCullingDistanceOnCamera::ApplyDistances));

void LayerCullingDistanceOnCamera::OnEnable() {
    // Enabling only subscribes; no distance reaches a camera until the event fires or
    // ApplyDistances is called.
    VR_Park::OnFinishedCameraSetup.Subscribe(this, [this] { ApplyDistances(); });
}

void LayerCullingDistanceOnCamera::OnDisable() {
    VR_Park::OnFinishedCameraSetup.UnsubscribeAll(this);
}

void LayerCullingDistanceOnCamera::ApplyDistances() {
    for (const LayerDrawDistance* entry : {&dinosaurs, &plants, &props, &trees}) {
        // The subscript below is unchecked, so a bad layer is logged and skipped while the other
        // entries still apply.
        if (entry->layer < 0 || entry->layer >= Camera::kLayerCount) {
            Log::Error("LayerCullingDistanceOnCamera " + Owner().Path() + ": layer " +
                       std::to_string(entry->layer) + " is not one of 0 to 31");
            continue;
        }
        // With the default entries, slots 11 to 14 become 200 and the rest stay 0.
        distances[static_cast<size_t>(entry->layer)] = entry->drawDistance;
    }
    // Without a camera the array is still filled, but nothing is set.
    if (auto* camera = platform::SceneObject::FindFirstOfType<Camera>()) {
        camera->SetLayerCullDistances(distances);
    }
}
