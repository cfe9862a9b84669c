#pragma once
// Walks its object across the ground each frame, in the frame's animation
// stage (after every script's update, so what scripts set this frame is
// used this frame): by the active virtual stick, relative to where the
// object faces, plus `inputDirection`, which scripts set in world space.
// With an enabled character controller on the object it walks through it
// (sliding along walls, falling with gravity); otherwise it moves the
// object directly, keeping its height.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

namespace detail {
class MoverSystem;
}

class SceneObject;

class FirstPersonController : public Component {
  public:
    // World direction to walk in; its length (at most 1 counts) is the pace,
    // its vertical part only adds to that length.
    glm::vec3 inputDirection{0.0f};
    // Metres per second at full pace.
    float maxForwardSpeed = 4.0f;
    // Whether the active virtual stick walks the object too.
    bool useStick = true;
    // The part that tilts up and down with Look (the camera), may be empty.
    Ref<SceneObject> lookPivot;
    // Largest tilt of `lookPivot` either way, degrees.
    float maxPitch = 80.0f;

    // Turns the view by `degrees`: x to the right (the object turns about
    // world up), y upwards (the pivot tilts, within maxPitch).
    void Look(glm::vec2 degrees);
    // World metres per second walked in the last frame.
    glm::vec3 Velocity() const { return velocity_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::MoverSystem;
    void Step(float dt);

    float pitch_ = 0.0f;
    glm::vec3 velocity_{0.0f};
};

}  // namespace platform
