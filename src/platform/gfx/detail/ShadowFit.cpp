/*
 * Computes the sun's orthographic shadow view from a centre, distances and a map size, keeping no
 * state. It sizes the square, snaps the centre to whole texels in sun-aligned axes, then sets the
 * eye back towards the sun and derives the matrices.
 */
#include "platform/gfx/detail/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform::gfx::detail {

ShadowView FitShadow(const ShadowFitInput& in) {
    ShadowView out;
    glm::vec3 sun = glm::normalize(in.sunDirection);
    // lookAt() breaks down when up is parallel to the view, so a nearly vertical sun takes the x
    // axis.
    glm::vec3 up =
        std::abs(sun.y) > 0.99f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    float radius = std::max(in.distance, 0.01f) + std::max(in.margin, 0.0f);

    // The centre moved in whole texels across the sun's view.
    float texel = 2.0f * radius / static_cast<float>(std::max(in.mapSize, 1));
    glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), sun, up);
    glm::vec3 local = glm::vec3(turn * glm::vec4(in.centre, 1.0f));
    // With the default input a texel is 132 / 2048, about 0.064, so 1.0 snaps down to 15 texels,
    // about 0.967.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    glm::vec3 centre = glm::vec3(glm::inverse(turn) * glm::vec4(local, 1.0f));

    float back = radius + std::max(in.reachTowardsSun, 0.0f);
    out.radius = radius;
    out.depth = back + radius;
    out.texel = texel;
    out.view = glm::lookAt(centre - sun * back, centre, up);
    glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, out.depth);
    out.viewProjection = projection * out.view;
    // Scales first, then shifts: -1 becomes 0 and 1 stays 1.
    glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    out.toMap = bias * out.viewProjection;
    return out;
}

}  // namespace platform::gfx::detail
