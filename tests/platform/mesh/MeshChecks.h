#pragma once
// Properties of a triangle mesh that hold for any well-made solid: every
// edge is shared by exactly two triangles that run it in opposite
// directions (closed, consistently wound), and the enclosed volume is
// positive (the winding faces outward).
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/mesh/Mesh.h"

namespace testutil {

// Vertices at one place count as one (seams and hard edges repeat them).
inline std::tuple<long, long, long> Weld(const glm::vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// "" when closed, else the first fault found.
inline std::string OpenEdges(const platform::Mesh& m) {
    using Key = std::tuple<long, long, long>;
    std::map<std::pair<Key, Key>, int> directed;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            const Key a = Weld(m.vertices[m.indices[i + e]].position);
            const Key b = Weld(m.vertices[m.indices[i + (e + 1) % 3]].position);
            if (a == b) {
                return "triangle " + std::to_string(i / 3) + " has two corners in one place";
            }
            ++directed[{a, b}];
        }
    }
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) {
            return "an edge is used " + std::to_string(count) + " times one way and " +
                   std::to_string(back == directed.end() ? 0 : back->second) + " the other";
        }
    }
    return "";
}

// Cubic metres; positive when the triangles wind outward.
inline double SignedVolume(const platform::Mesh& m) {
    double v = 0.0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::dvec3 a = m.vertices[m.indices[i]].position;
        const glm::dvec3 b = m.vertices[m.indices[i + 1]].position;
        const glm::dvec3 c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Triangles whose vertex normals disagree with their winding.
inline int NormalsAgainstWinding(const platform::Mesh& m) {
    int bad = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        for (const auto* v : {&a, &b, &c}) {
            if (glm::dot(face, v->normal) <= 0.0f) {
                ++bad;
                break;
            }
        }
    }
    return bad;
}

}  // namespace testutil
