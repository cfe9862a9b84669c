#include "vr/detail/StereoCameras.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace vr::detail {

void ResetStereoCameras() {
    // A copy: moving a camera does not change the list, but stay safe if a
    // camera's owner reacts.
    std::vector<platform::Camera*> cameras = platform::Camera::All();
    for (platform::Camera* camera : cameras) {
        if (camera->Enabled() && camera->RendersToStereoEye()) {
            camera->Owner().SetLocalPosition(glm::vec3(0.0f));
            camera->Owner().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

}  // namespace vr::detail
