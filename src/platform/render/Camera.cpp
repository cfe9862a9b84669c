#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/render/detail/RenderSystem.h"

namespace platform {

Camera* Camera::Main() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) {
        return nullptr;
    }
    for (Camera* c : system->cameras) {
        if (c->Owner().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::All() {
    static const std::vector<Camera*> none;
    RenderSystem* system = RenderSystem::Find();
    return system ? system->cameras : none;
}

void Camera::SetLayerCullDistances(std::span<const float> distances) {
    if (distances.size() != kLayerCount) {
        Log::Error("Camera of " + Owner().Path() + ": the layer cull distances need " +
                   std::to_string(kLayerCount) + " values, got " +
                   std::to_string(distances.size()) + "; left unchanged");
        return;
    }
    std::copy(distances.begin(), distances.end(), cullDistances_.begin());
    if (Trace::Enabled()) {
        nlohmann::json values = nlohmann::json::array();
        for (float d : cullDistances_) {
            values.push_back(std::round(static_cast<double>(d) * 1e4) / 1e4);
        }
        Trace::Emit("camera.cull", {{"path", Owner().Path()},
                                    {"distances", std::move(values)},
                                    {"spherical", layerCullSpherical}});
    }
}

glm::vec3 Camera::Forward() const {
    return Owner().Forward();
}

void Camera::OnEnable() {
    RenderSystem::Get().cameras.push_back(this);
}

void Camera::OnDisable() {
    auto& list = RenderSystem::Get().cameras;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

REGISTER_COMPONENT(Camera, field("stereoTargetEye", &Camera::stereoTargetEye),
                   field("fieldOfView", &Camera::fieldOfView),
                   field("nearClipPlane", &Camera::nearClipPlane),
                   field("farClipPlane", &Camera::farClipPlane),
                   field("layerCullSpherical", &Camera::layerCullSpherical));

}  // namespace platform
