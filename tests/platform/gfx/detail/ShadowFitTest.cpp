// Where the sun's shadow map lies, without GL: it holds every point within
// the shadow distance of a camera near its centre and what shades them, and
// its texels stay put in the world when its centre moves.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "platform/gfx/detail/ShadowFit.h"

using platform::gfx::detail::FitShadow;
using platform::gfx::detail::ShadowFitInput;
using platform::gfx::detail::ShadowView;

namespace {

glm::vec3 ToMap(const ShadowView& v, const glm::vec3& world) {
    glm::vec4 p = v.toMap * glm::vec4(world, 1.0f);
    return glm::vec3(p) / p.w;
}

bool Inside(const glm::vec3& p) {
    return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f && p.z >= 0.0f && p.z <= 1.0f;
}

ShadowFitInput Around(const glm::vec3& centre, const glm::vec3& sun) {
    ShadowFitInput in;
    in.centre = centre;
    in.distance = 60.0f;
    in.margin = 6.0f;
    in.sunDirection = glm::normalize(sun);
    in.mapSize = 2048;
    return in;
}

TEST(ShadowFitTest, TheMapHoldsWhatACameraNearItsCentreSeesAndWhatShadesIt) {
    const glm::vec3 suns[] = {{0.35f, -0.85f, 0.4f}, {0.9f, -0.2f, 0.1f}, {0.0f, -1.0f, 0.0f}};
    const glm::vec3 centre(3.0f, 1.7f, -8.0f);
    for (const glm::vec3& sun : suns) {
        ShadowView v = FitShadow(Around(centre, sun));
        // A camera at the margin's edge, and points at the shadow distance
        // from it every way.
        const glm::vec3 camera = centre + glm::vec3(6.0f, 0.0f, 0.0f) * 0.99f;
        for (int i = 0; i < 26; ++i) {
            glm::vec3 dir(i % 3 - 1.0f, (i / 3) % 3 - 1.0f, i / 9 - 1.0f);
            if (dir == glm::vec3(0.0f)) {
                dir = {0.0f, 0.0f, 1.0f};
            }
            glm::vec3 point = camera + glm::normalize(dir) * 59.9f;
            EXPECT_TRUE(Inside(ToMap(v, point))) << "sun " << sun.x << " point " << i;
        }
        // A caster 100 m up the sun's way from the camera still lands in it.
        EXPECT_TRUE(Inside(ToMap(v, camera - glm::normalize(sun) * 100.0f)));
        EXPECT_NEAR(v.texel, 2.0f * v.radius / 2048.0f, 1e-6f);
        EXPECT_LT(v.texel, 0.07f) << "a texel of a few centimetres";
    }
}

TEST(ShadowFitTest, TexelsStayPutInTheWorldWhenTheCentreMoves) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.35f, -0.85f, 0.4f));
    ShadowView first = FitShadow(Around({0, 1.7f, 0}, sun));
    const glm::vec3 point(2.0f, 0.0f, 10.0f);
    for (int step = 1; step < 40; ++step) {
        glm::vec3 centre(0.37f * step, 1.7f + 0.05f * step, 0.61f * step);
        ShadowView v = FitShadow(Around(centre, sun));
        ASSERT_EQ(v.radius, first.radius) << "the square keeps its size";
        // A world point moves across the map by whole texels only.
        glm::vec2 shift = (glm::vec2(ToMap(v, point)) - glm::vec2(ToMap(first, point))) * 2048.0f;
        EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << "step " << step;
        EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << "step " << step;
    }
}

}  // namespace
