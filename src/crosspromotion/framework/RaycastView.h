#pragma once
// A view on 3D objects: every frame it casts a ray from its camera through the
// pointer and sends "@over" / "@out" as the ray starts or stops hitting one of
// its colliders, "@down", "@hold" (every frame while pressed), "@up" and, when
// released over them, "@click".
//
// The pointers of this engine rest on objects rather than on screen points;
// the ray goes through the centre of the view, where the gaze pointer sits.
// Pressed means the touch or the gaze pointer is pressed.
#include <vector>

#include "crosspromotion/framework/NotificationView.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace CrossPromotion {

class RaycastView : public NotificationView<> {
  public:
    bool down = false;
    bool over = false;
    // Unscaled seconds pressed.
    float hold = 0.0f;
    // The colliders on this object and below, found at creation.
    std::vector<platform::Ref<platform::Collider>> colliders;
    // The camera casting the ray; the main camera when unset.
    platform::Ref<platform::Camera> view;

    // Whether the ray from the camera hits one of `colliders` within 1000 units.
    bool RayHits() const;

    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace CrossPromotion
