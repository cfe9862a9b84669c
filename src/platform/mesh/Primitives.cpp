#include "platform/mesh/Primitives.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh/detail/Lathe.h"

namespace platform {

using detail::Lathe;
using detail::LathePoint;

namespace {

constexpr float kPi = static_cast<float>(M_PI);

// A flat rectangle facing `normal`: corners at `center` +- right/2 +- up/2,
// u along `right`, v along `up`, where right = normal x up keeps the picture
// the right way round for a viewer in front of it.
void AddFace(Mesh& m, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& up,
             float width, float height) {
    const glm::vec3 right = glm::cross(normal, up);
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        MeshVertex v;
        v.position = center + right * ((c.x - 0.5f) * width) + up * ((c.y - 0.5f) * height);
        v.normal = normal;
        v.uv = c;
        m.vertices.push_back(v);
    }
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// Half a sphere of radius `r` about height `y0`, from angle `from` to `to`
// (radians above the equator), as profile points.
void AddArc(std::vector<LathePoint>& profile, float r, float y0, float from, float to, int steps,
            float vFrom, float vTo) {
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = from + (to - from) * t;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // The poles sit exactly on the axis so that they close the shape.
        const float radius =
            (i == 0 && std::fabs(from) == kPi / 2) || (i == steps && std::fabs(to) == kPi / 2)
                ? 0.0f
                : r * c;
        profile.push_back({radius, y0 + r * s, c, s, vFrom + (vTo - vFrom) * t});
    }
}

}  // namespace

Mesh Primitives::Cube() {
    Mesh m;
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    AddFace(m, x * 0.5f, x, y, 1, 1);
    AddFace(m, -x * 0.5f, -x, y, 1, 1);
    AddFace(m, z * 0.5f, z, y, 1, 1);
    AddFace(m, -z * 0.5f, -z, y, 1, 1);
    AddFace(m, y * 0.5f, y, z, 1, 1);
    AddFace(m, -y * 0.5f, -y, -z, 1, 1);
    m.name = "Cube";
    m.RecomputeBounds();
    return m;
}

// The default of 24 segments reads as round at arm's length in VR and stays
// within a phone's budget; models ask for fewer to look faceted.
Mesh Primitives::Sphere(int segments) {
    std::vector<LathePoint> profile;
    AddArc(profile, 0.5f, 0.0f, -kPi / 2, kPi / 2, std::max(2, segments / 2), 0.0f, 1.0f);
    Mesh m = Lathe(profile, segments);
    m.name = "Sphere";
    return m;
}

Mesh Primitives::Capsule(int segments) {
    std::vector<LathePoint> profile;
    const int rings = std::max(1, segments / 4);
    AddArc(profile, 0.5f, -0.5f, -kPi / 2, 0.0f, rings, 0.0f, 0.25f);
    AddArc(profile, 0.5f, 0.5f, 0.0f, kPi / 2, rings, 0.75f, 1.0f);
    Mesh m = Lathe(profile, segments);
    m.name = "Capsule";
    return m;
}

Mesh Primitives::Cylinder(int segments) {
    const std::vector<LathePoint> profile = {{0.0f, -1.0f, 0, -1, 0.0f}, {0.5f, -1.0f, 0, -1, 0.0f},
                                             {0.5f, -1.0f, 1, 0, 0.0f},  {0.5f, 1.0f, 1, 0, 1.0f},
                                             {0.5f, 1.0f, 0, 1, 1.0f},   {0.0f, 1.0f, 0, 1, 1.0f}};
    Mesh m = Lathe(profile, segments);
    m.name = "Cylinder";
    return m;
}

Mesh Primitives::Cone(int segments) {
    // The side's normal leans up by the slope: rise 1 over run 0.5.
    const float nr = 1.0f / std::sqrt(1.25f);
    const float ny = 0.5f / std::sqrt(1.25f);
    const std::vector<LathePoint> profile = {{0.0f, -0.5f, 0, -1, 0.0f},
                                             {0.5f, -0.5f, 0, -1, 0.0f},
                                             {0.5f, -0.5f, nr, ny, 0.0f},
                                             {0.0f, 0.5f, nr, ny, 1.0f}};
    Mesh m = Lathe(profile, segments);
    m.name = "Cone";
    return m;
}

Mesh Primitives::Plane() {
    Mesh m;
    constexpr int kCells = 10;
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            MeshVertex v;
            v.uv = {static_cast<float>(i) / kCells, static_cast<float>(j) / kCells};
            v.position = {v.uv.x * 10.0f - 5.0f, 0.0f, v.uv.y * 10.0f - 5.0f};
            v.normal = {0, 1, 0};
            m.vertices.push_back(v);
        }
    }
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (kCells + 1) + i);
            const auto b = a + 1;
            const auto d = a + kCells + 1;
            const auto c = d + 1;
            m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
        }
    }
    m.name = "Plane";
    m.RecomputeBounds();
    return m;
}

Mesh Primitives::Quad() {
    Mesh m;
    AddFace(m, glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), 1, 1);
    m.name = "Quad";
    m.RecomputeBounds();
    return m;
}

const std::vector<std::string>& Primitives::Names() {
    static const std::vector<std::string> names = {"Cube", "Sphere", "Capsule", "Cylinder",
                                                   "Cone", "Plane",  "Quad"};
    return names;
}

bool Primitives::IsRound(std::string_view name) {
    return name == "Sphere" || name == "Capsule" || name == "Cylinder" || name == "Cone";
}

bool Primitives::Make(std::string_view name, Mesh& out, int segments) {
    if (name == "Cube") {
        out = Cube();
    } else if (name == "Sphere") {
        out = Sphere(segments);
    } else if (name == "Capsule") {
        out = Capsule(segments);
    } else if (name == "Cylinder") {
        out = Cylinder(segments);
    } else if (name == "Cone") {
        out = Cone(segments);
    } else if (name == "Plane") {
        out = Plane();
    } else if (name == "Quad") {
        out = Quad();
    } else {
        return false;
    }
    return true;
}

}  // namespace platform
