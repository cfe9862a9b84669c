// The ring frames are carried along the spine by parallel transport: each
// ring's up axis is the previous one's, with its part along the new tangent
// taken out. This never flips as a neck turns upright, which a fixed world
// up would.
#include "platform/mesh/Loft.h"

#include <cassert>
#include <cmath>

namespace platform {

namespace {

glm::vec3 Tangent(const std::vector<Loft::Point>& s, size_t i) {
    const size_t a = i == 0 ? 0 : i - 1;
    const size_t b = i + 1 < s.size() ? i + 1 : i;
    const glm::vec3 d = s[b].position - s[a].position;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : glm::vec3(0, 0, 1);
}

// A unit vector square to `t`, as close to `wanted` as can be.
glm::vec3 SquareTo(const glm::vec3& t, const glm::vec3& wanted) {
    glm::vec3 u = wanted - t * glm::dot(wanted, t);
    if (glm::length(u) < 1e-4f) {
        const glm::vec3 other = std::fabs(t.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        u = other - t * glm::dot(other, t);
    }
    return glm::normalize(u);
}

}  // namespace

Mesh Loft::Build(const std::vector<Point>& spine, int sides, bool capEnds) {
    assert(spine.size() >= 2 && sides >= 3 && "a loft needs two points and three sides");
    Mesh m;
    const size_t n = spine.size();
    const int ring = sides + 1;
    std::vector<glm::vec3> tangents(n), ups(n);
    for (size_t i = 0; i < n; ++i) {
        tangents[i] = Tangent(spine, i);
        ups[i] = SquareTo(tangents[i], i == 0 ? glm::vec3(0, 1, 0) : ups[i - 1]);
    }
    // Slopes of the radii along the spine tilt the normals (a tapering tail's
    // surface faces a little towards its tip).
    auto slope = [&](size_t i, bool acrossRadius) {
        const size_t a = i == 0 ? 0 : i - 1;
        const size_t b = i + 1 < n ? i + 1 : i;
        const float length = glm::length(spine[b].position - spine[a].position);
        const float ra = acrossRadius ? spine[a].across : spine[a].up;
        const float rb = acrossRadius ? spine[b].across : spine[b].up;
        return length > 0.0f ? (rb - ra) / length : 0.0f;
    };
    std::vector<bool> pointed(n, false);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 t = tangents[i];
        const glm::vec3 up = ups[i];
        const glm::vec3 side = glm::cross(up, t);
        const Point& p = spine[i];
        pointed[i] = p.across <= 0.0f && p.up <= 0.0f;
        const float sa = slope(i, true);
        const float su = slope(i, false);
        for (int k = 0; k <= sides; ++k) {
            const float a =
                2.0f * static_cast<float>(M_PI) * static_cast<float>(k) / static_cast<float>(sides);
            const float c = std::cos(a);
            const float s = std::sin(a);
            MeshVertex v;
            v.position = p.position + side * (c * p.across) + up * (s * p.up);
            // The ellipse's normal in the ring's plane, then tilted by the slope.
            glm::vec3 inPlane =
                side * (c * std::max(p.up, 1e-6f)) + up * (s * std::max(p.across, 1e-6f));
            inPlane = glm::normalize(inPlane);
            const float tilt = c * c * sa + s * s * su;
            v.normal = pointed[i] ? (i == 0 ? -t : t) : glm::normalize(inPlane - t * tilt);
            v.uv = {static_cast<float>(k) / static_cast<float>(sides),
                    static_cast<float>(i) / static_cast<float>(n - 1)};
            m.vertices.push_back(v);
        }
    }
    // Quads between rings wind outward as (b - a) x (c - a) with a on ring i
    // at angle k, b at k + 1 and c on ring i + 1 at k: side x up = tangent.
    for (size_t i = 0; i + 1 < n; ++i) {
        for (int k = 0; k < sides; ++k) {
            const auto a = static_cast<std::uint32_t>(i * ring + k);
            const auto b = a + 1;
            const auto c = static_cast<std::uint32_t>((i + 1) * ring + k);
            const auto d = c + 1;
            if (!pointed[i]) {
                m.indices.insert(m.indices.end(), {a, b, c});
            }
            if (!pointed[i + 1]) {
                m.indices.insert(m.indices.end(), {b, d, c});
            }
        }
    }
    if (capEnds) {
        for (size_t end : {size_t{0}, n - 1}) {
            if (pointed[end]) {
                continue;
            }
            const glm::vec3 normal = end == 0 ? -tangents[end] : tangents[end];
            const auto center = static_cast<std::uint32_t>(m.vertices.size());
            MeshVertex cv;
            cv.position = spine[end].position;
            cv.normal = normal;
            cv.uv = {0.5f, 0.5f};
            m.vertices.push_back(cv);
            const auto first = static_cast<std::uint32_t>(m.vertices.size());
            for (int k = 0; k <= sides; ++k) {
                MeshVertex v = m.vertices[end * ring + k];
                v.normal = normal;
                m.vertices.push_back(v);
            }
            for (int k = 0; k < sides; ++k) {
                const auto a = first + static_cast<std::uint32_t>(k);
                if (end == 0) {
                    m.indices.insert(m.indices.end(), {center, a + 1, a});
                } else {
                    m.indices.insert(m.indices.end(), {center, a, a + 1});
                }
            }
        }
    }
    m.name = "loft";
    m.RecomputeBounds();
    return m;
}

}  // namespace platform
