#pragma once
// The scene's sun: a directional light shining along its object's forward,
// with a colour and an intensity, and the ambient light that fills the
// shadows. The drawing uses the first enabled light on an active object;
// without one, a default sun stands high in the south-west.
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace platform {

class Light : public Component {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.42f, 0.46f, 0.52f, 1.0f};

    // The first enabled light on an active object (in enabling order), or null.
    static Light* Main();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
