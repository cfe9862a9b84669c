#pragma once
// Where the sun's one shadow map lies: an orthographic view along the sun
// over a square around a centre near the main camera, large enough for every
// point within the shadow distance of a camera up to `margin` from that
// centre. The square does not turn with the camera, and the renderer moves
// the centre only once the camera has gone further than the margin, so the
// map stays the same while the player looks around (or a ride creeps on);
// the centre is moved in whole texels across the sun's view, so that the
// shadows' stepped edges stay put when it moves. No GL here.
#include <glm/glm.hpp>

namespace platform::gfx::detail {

struct ShadowView {
    glm::mat4 view{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::mat4 toMap{1.0f};  // world to map coordinates, 0 to 1 (depth too)
    float radius = 0.0f;    // half the square's side, metres
    float depth = 0.0f;     // from the sun's side of the view to its far side, metres
    float texel = 0.0f;     // a texel's side, metres
};

struct ShadowFitInput {
    glm::vec3 centre{0.0f};
    float distance = 60.0f;                     // shadow distance, metres
    float margin = 6.0f;                        // how far the camera may be from the centre
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
    int mapSize = 2048;                         // texels along a side
    // Metres on the sun's side of the square that casters may stand in
    // (tall rides and trees whose shadows fall into it).
    float reachTowardsSun = 150.0f;
};

ShadowView FitShadow(const ShadowFitInput& in);

}  // namespace platform::gfx::detail
