#pragma once
// The on-screen stick of the flat-screen mode. The input side (touches, the
// runner's input script) sets its axes; the first-person controller reads the
// active stick every frame. Hiding the stick (disabling it or deactivating
// its object) releases it.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class VirtualStick : public Component {
  public:
    // x to the right, y forward; a vector within the unit circle.
    glm::vec2 Axes() const { return axes_; }
    // Sets the axes; a longer vector is shortened to length 1, a value that
    // is not a number reads as 0.
    void SetAxes(glm::vec2 axes);
    // The first enabled stick on an active object (in the order they were
    // enabled), or null.
    static VirtualStick* Active();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    glm::vec2 axes_{0.0f};
};

}  // namespace platform
