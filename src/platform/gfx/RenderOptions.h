#pragma once
// What the player's viewer and display ask of the drawing.
#include <glm/glm.hpp>

namespace platform::gfx {

struct RenderOptions {
    // Distance between the eyes' views in VR mode, metres.
    float eyeSeparation = 0.064f;
    // The viewer's lens profile: radial coefficients k1 and k2 of the
    // distortion that the lenses undo.
    glm::vec2 lensCoefficients{0.22f, 0.24f};
};

// What one frame cost: draw calls in all and per eye (the whole view in 3D
// mode), renderers drawn and left out by culling.
struct FrameStats {
    int drawCalls = 0;
    int drawCallsPerEye = 0;
    int drawn = 0;
    int culled = 0;
    int views = 0;
};

}  // namespace platform::gfx
