/*
 * Outside VR, shrinks a canvas each frame until it takes at most `widthShare` of the main camera's
 * view width. Every scale is computed from the one recorded at start, so shrinking never
 * accumulates.
 */
#include "menu/CanvasFitToView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIRect.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

REGISTER_SCRIPT(CanvasFitToView, field("widthShare", &CanvasFitToView::widthShare));

void CanvasFitToView::OnStart() {
    restScale_ = Owner().LocalScale();
}

void CanvasFitToView::OnLateUpdate() {
    float fit = 1.0f;
    Camera* camera = Camera::Main();
    auto* rect = Owner().GetComponent<UIRect>();
    if (!VRSettings::IsVRActive() && camera && rect && Screen::Height() > 0) {
        const glm::vec3 toCanvas = Owner().Position() - camera->Owner().Position();
        const float distance = glm::dot(toCanvas, camera->Forward());
        const float aspect =
            static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
        // With a 90 degree field, distance 2 and aspect 0.5 the view is 2 wide; a canvas 4 wide at
        // share 0.8 gets fit 0.4.
        const float viewWidth =
            2.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f)) * distance * aspect;
        const float width = rect->Size().x * std::abs(restScale_.x);
        const float parentScale =
            Owner().Parent() ? std::abs(Owner().Parent()->LossyScale().x) : 1.0f;
        // A canvas behind the camera or without width keeps fit 1, which also avoids dividing by
        // zero.
        if (distance > 0.0f && width * parentScale > 0.0f) {
            fit = std::min(1.0f, widthShare * viewWidth / (width * parentScale));
        }
    }
    // Comparing the actual scale too restores it after a change made elsewhere.
    if (fit != fit_ || Owner().LocalScale() != restScale_ * fit) {
        fit_ = fit;
        Owner().SetLocalScale(restScale_ * fit);
    }
}
