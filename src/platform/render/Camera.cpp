/*
 * Turns a camera's pose and lens settings into view and projection matrices and picking rays, and
 * keeps the list of enabled cameras. OnEnable and OnDisable maintain that list inside the
 * RenderSystem, and Main and All read it from there. ScreenPointToRay inverts the product of
 * ProjectionMatrix and ViewMatrix, so a change to the conventions of either also changes picking.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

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

// With a render system this is the live list, not a copy: enabling or disabling a camera while
// iterating over it invalidates the iterators.
const std::vector<Camera*>& Camera::All() {
    static const std::vector<Camera*> none;
    RenderSystem* system = RenderSystem::Find();
    return system ? system->cameras : none;
}

void Camera::SetLayerCullDistances(std::span<const float> distances) {
    // The count is checked before the copy, which would otherwise write past the fixed array or
    // leave part of it stale.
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

glm::mat4 Camera::ViewMatrix() const {
    // The scene is left-handed (x right, y up, z forward) and GL's camera
    // space right-handed looking along -z: undoing the camera's pose and
    // mirroring z maps the one onto the other (a mirror, so triangle winding
    // flips; the drawing culls no faces).
    const SceneObject& o = Owner();
    // The object's scale is left out, so scaling it doesn't distort the view.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
    glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // For an unrotated camera at z = 2, a point at z = 5 goes to 3 by the inverse and to -3 by the
    // flip, in front of a GL camera.
    return flip * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Far stays at least 0.1% beyond near, since the projection divides by their difference.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)),
                            std::max(aspect, 1e-4f), nearPlane, farPlane);
}

glm::mat4 Camera::ProjectionMatrix(float aspect, float centreX) const {
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    float top = nearPlane * std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // With centreX 0.5 the sides lie at -1.5 and 0.5 half widths: still two half widths apart, but
    // shifted.
    float halfWidth = top * std::max(aspect, 1e-4f);
    // The axis of the view passes through the near plane at `centreX` of
    // the width: the frustum's sides are set off from it unevenly.
    return glm::frustum(halfWidth * (-1.0f - centreX), halfWidth * (1.0f - centreX), -top, top,
                        nearPlane, farPlane);
}

void Camera::ScreenPointToRay(const glm::vec2& pixel, const glm::vec2& screen, glm::vec3& origin,
                              glm::vec3& direction) const {
    glm::vec2 size = glm::max(screen, glm::vec2(1.0f));
    // Pixel y runs down and GL's y runs up, hence the flip: pixel (400, 150) of an 800 x 600 view
    // gives (0, 0.5).
    glm::vec2 ndc(pixel.x / size.x * 2.0f - 1.0f, 1.0f - pixel.y / size.y * 2.0f);
    glm::mat4 inverse = glm::inverse(ProjectionMatrix(size.x / size.y) * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse of a perspective yields homogeneous points, so each is divided by its w before
    // the two are subtracted.
    origin = glm::vec3(nearPoint) / nearPoint.w;
    direction = glm::normalize(glm::vec3(farPoint) / farPoint.w - origin);
}

void Camera::OnEnable() {
    RenderSystem::Get().cameras.push_back(this);
}

void Camera::OnDisable() {
    auto& list = RenderSystem::Get().cameras;
    // Removing keeps the order of the remaining cameras, on which Main's choice among several
    // tagged ones rests.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

REGISTER_COMPONENT(Camera, field("stereoTargetEye", &Camera::stereoTargetEye),
                   field("fieldOfView", &Camera::fieldOfView),
                   field("nearClipPlane", &Camera::nearClipPlane),
                   field("farClipPlane", &Camera::farClipPlane),
                   field("layerCullSpherical", &Camera::layerCullSpherical),
                   field("clearFlags", &Camera::clearFlags),
                   field("backgroundColor", &Camera::backgroundColor),
                   field("depth", &Camera::depth));

}  // namespace platform
