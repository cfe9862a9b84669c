#include "platform/mesh/detail/Lathe.h"

#include <cassert>
#include <cmath>

namespace platform::detail {

Mesh Lathe(const std::vector<LathePoint>& profile, int segments) {
    assert(segments >= 3 && "a lathe needs three segments at least");
    Mesh m;
    const int ring = segments + 1;
    m.vertices.reserve(profile.size() * static_cast<size_t>(ring));
    for (const auto& p : profile) {
        for (int k = 0; k <= segments; ++k) {
            // Angles run so that each quad below winds outward; x = r cos a,
            // z = -r sin a keeps (b - a) x (c - a) on the outside.
            const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(k) /
                            static_cast<float>(segments);
            const float c = std::cos(a);
            const float s = std::sin(a);
            MeshVertex v;
            v.position = {p.r * c, p.y, -p.r * s};
            v.normal = glm::normalize(glm::vec3(p.nr * c, p.ny, -p.nr * s));
            v.uv = {static_cast<float>(k) / static_cast<float>(segments), p.v};
            m.vertices.push_back(v);
        }
    }
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        const auto& lo = profile[j];
        const auto& hi = profile[j + 1];
        if (lo.r == hi.r && lo.y == hi.y) {
            continue;  // a hard edge: the same ring twice with other normals
        }
        for (int k = 0; k < segments; ++k) {
            const auto a = static_cast<std::uint32_t>(j * ring + k);
            const auto b = a + 1;
            const auto c = static_cast<std::uint32_t>((j + 1) * ring + k);
            const auto d = c + 1;
            if (lo.r > 0.0f) {
                m.indices.insert(m.indices.end(), {a, b, c});
            }
            if (hi.r > 0.0f) {
                m.indices.insert(m.indices.end(), {b, d, c});
            }
        }
    }
    m.RecomputeBounds();
    return m;
}

}  // namespace platform::detail
