#pragma once
// What the player's viewer and display ask of the drawing.
#include <algorithm>
#include <glm/glm.hpp>

namespace platform::gfx {

struct RenderOptions {
    // Distance between the eyes' views in VR mode, metres.
    float eyeSeparation = 0.064f;
    // The viewer's lens profile: radial coefficients k1 and k2 of the
    // distortion that the lenses undo.
    glm::vec2 lensCoefficients{0.22f, 0.24f};
    // Metres between the viewer's lens centres, and across the phone's
    // screen behind them (landscape): where each lens sits over its half.
    float lensSeparation = 0.064f;
    float screenWidth = 0.12f;
    // The sun's shadow: texels along each side of its one map, and the
    // distance from the main camera (metres) within which shadows fall,
    // fading out over its last fifth; 0 draws no shadows.
    int shadowMapSize = 2048;
    float shadowDistance = 60.0f;

    // Where the left lens's centre falls across the left half of the screen:
    // -1 the screen's left edge, 0 the half's middle, 1 the screen's middle
    // (the right lens mirrors it). Each eye's view is centred there, so that
    // what lies far ahead is seen straight through the lenses.
    float LeftLensCentre() const {
        if (!(screenWidth > 0.0f) || !(lensSeparation >= 0.0f)) {
            return 0.0f;
        }
        return std::clamp(1.0f - 2.0f * lensSeparation / screenWidth, -0.9f, 0.9f);
    }
};

// What one frame cost: draw calls in all and per eye (the whole view in 3D
// mode; the shadow map's are counted once, in all only), renderers drawn and
// left out by culling, those drawn into the shadow map, and the canvases
// whose geometry had to be made again.
struct FrameStats {
    int drawCalls = 0;
    int drawCallsPerEye = 0;
    int drawn = 0;
    int culled = 0;
    int views = 0;
    int interfaceRemakes = 0;
    int shadowCasters = 0;
    int shadowDrawCalls = 0;
};

}  // namespace platform::gfx
