#pragma once
// Lets the gaze pointer hit bodies: while one is enabled on an active
// object, the gaze casts a ray from the main camera along its view each
// frame and rests on the nearest collider it meets (see VRInput.h).
#include "platform/vr_runtime/VRRuntimeComponent.h"
#include "platform/vr_runtime/detail/VRFields.h"

namespace platform {

class GazePhysicsRaycaster final : public VRRuntimeComponent {
  public:
    // How far the gaze reaches, metres.
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float metres) { maxDistance_ = metres; }
    // The layers the gaze can hit (bit i: layer i; -1: all).
    int EventMask() const { return eventMask_; }
    void SetEventMask(int mask) { eventMask_ = mask; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    template <class>
    friend struct detail::VRFields;
    float maxDistance_ = 20.0f;
    int eventMask_ = -1;
};

}  // namespace platform
