/*
 * Turns a camera's forward ray into pointer-like notifications. OnCreate collects the colliders,
 * RayHits tests them on each update, and OnUpdate compares the result and the press state with
 * `over` and `down` from the frame before to send what changed.
 */
#include "crosspromotion/framework/RaycastView.h"

#include "crosspromotion/framework/detail/Register.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Pointer.h"

namespace CrossPromotion {

CP_REGISTER(RaycastView, "RaycastView", base<NotificationView<>>(),
            field("view", &RaycastView::view));

void RaycastView::OnCreate() {
    colliders.clear();
    for (platform::Collider* c : Owner().GetComponentsInChildren<platform::Collider>(true)) {
        colliders.emplace_back(c);
    }
}

bool RaycastView::RayHits() const {
    platform::Camera* camera = view ? view.Get() : platform::Camera::Main();
    if (!camera) {
        return false;
    }
    const glm::vec3 origin = camera->Owner().Position();
    const glm::vec3 direction = camera->Forward();
    for (const auto& collider : colliders) {
        platform::RaycastHit hit;
        // Only the collected colliders are tested, so other objects in front of them do not block
        // the ray.
        if (collider && collider->Raycast(origin, direction, 1000.0f, hit)) {
            return true;
        }
    }
    return false;
}

void RaycastView::OnUpdate() {
    const bool hit = RayHits();
    if (over && !hit) {
        Send("@out");
    } else if (!over && hit) {
        Send("@over");
    }
    over = hit;
    // A press needs a hit: when the ray leaves while pressed, "@up" is sent without "@click".
    const bool pressed =
        hit && (platform::Pointer::Touch().IsPressed() || platform::Pointer::Gaze().IsPressed());
    if (down && !pressed) {
        Send("@up");
        if (hit) {
            Send("@click");
        }
        hold = 0.0f;
        down = false;
    }
    if (!down && pressed) {
        Send("@down");
        hold = 0.0f;
    }
    if (pressed) {
        down = true;
        // Sent before this frame's time is added, so the first "@hold" of a press sees `hold` at
        // 0.
        Send("@hold");
        hold += platform::Time::UnscaledDelta();
    }
}

}  // namespace CrossPromotion
