// The path is sampled densely in time and then resampled by distance, so a
// cart that waits at the station (many keys in one place) adds no rings, and
// a fast drop gets as many rings per metre as a slow lift.
#include "platform/mesh/TrackMesh.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/mesh/Loft.h"
#include "platform/mesh/Primitives.h"

namespace platform {

namespace {

const glm::vec4 kRailColor{0.78f, 0.8f, 0.84f, 1.0f};
const glm::vec4 kSleeperColor{0.32f, 0.3f, 0.28f, 1.0f};
const glm::vec4 kSteelColor{0.91f, 0.6f, 0.2f, 1.0f};
constexpr float kSpineDrop = 0.38f;  // metres below the rails' top
constexpr float kSpineRadius = 0.14f;
constexpr float kSupportRadius = 0.16f;
// Closer rings than this would make slivers, metres.
constexpr float kStationMin = 0.25f;

struct Station {
    glm::vec3 position;
    glm::vec3 right;
    glm::vec3 up;
    glm::vec3 forward;
    float distance;  // metres along the path
};

glm::quat FrameAt(const KeyframeClip& clip, float t) {
    if (clip.HasRotation()) {
        return clip.RotationAt(t);
    }
    const float dt = std::max(clip.Length() * 1e-3f, 1e-3f);
    const glm::vec3 d = clip.PositionAt(t + dt) - clip.PositionAt(std::max(t - dt, 0.0f));
    if (glm::length(d) < 1e-6f) {
        return glm::quat(1, 0, 0, 0);
    }
    return glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0));
}

std::vector<Station> Stations(const KeyframeClip& clip) {
    std::vector<Station> out;
    if (!clip.HasPosition() || clip.Length() <= 0.0f) {
        return out;
    }
    const int samples = std::max(200, static_cast<int>(clip.Length() * 40.0f));
    float distance = 0.0f;
    float nextStation = 0.0f;
    glm::vec3 last = clip.PositionAt(0.0f);
    for (int i = 0; i <= samples; ++i) {
        const float t = clip.Length() * static_cast<float>(i) / static_cast<float>(samples);
        const glm::vec3 p = clip.PositionAt(t);
        distance += glm::length(p - last);
        last = p;
        if (distance + 1e-4f < nextStation && i != samples) {
            continue;
        }
        if (!out.empty() && distance - out.back().distance < kStationMin) {
            continue;
        }
        const glm::quat q = FrameAt(clip, t);
        out.push_back(
            {p, q * glm::vec3(1, 0, 0), q * glm::vec3(0, 1, 0), q * glm::vec3(0, 0, 1), distance});
        nextStation = distance + TrackMesh::kStation;
    }
    return out;
}

}  // namespace

glm::vec3 TrackMesh::RailCenterAt(const KeyframeClip& clip, float time, int side, Kind kind) {
    const glm::quat q = FrameAt(clip, time);
    // Hanging, the wheels run on the rails' top: the rails' centres lie
    // just below the running surface, as they do above a coaster's cart.
    const float up = kind == Kind::Suspended ? kHang - kRailRadius : -kRailRadius;
    return clip.PositionAt(time) +
           q * glm::vec3(static_cast<float>(side) * kGauge * 0.5f, up, 0.0f);
}

namespace {

// The suspended kind: rails kHang above the car, the spine above them, webs
// between them and supports standing beside the track with an arm over it.
void BuildSuspended(Mesh& m, std::vector<Station> stations, bool circuit) {
    for (auto& s : stations) {
        s.position += s.up * TrackMesh::kHang;
    }
    auto tube = [&](float sideOffset, float lift, float radius, int sides, const glm::vec4& color) {
        std::vector<Loft::Point> spine;
        spine.reserve(stations.size());
        for (const auto& s : stations) {
            spine.push_back({s.position + s.right * sideOffset + s.up * lift, radius, radius});
        }
        Mesh t = Loft::Build(spine, sides, !circuit);
        t.SetColor(color);
        m.Append(t);
    };
    constexpr float kSpineLift = 0.42f;  // the spine's centre above the rails' top
    constexpr float kArmReach = 2.6f;    // how far beside the spine a support stands
    tube(-TrackMesh::kGauge * 0.5f, -TrackMesh::kRailRadius, TrackMesh::kRailRadius, 6, kRailColor);
    tube(TrackMesh::kGauge * 0.5f, -TrackMesh::kRailRadius, TrackMesh::kRailRadius, 6, kRailColor);
    tube(0.0f, kSpineLift, kSpineRadius, 8, kSteelColor);

    Mesh box = Primitives::Cube().Faceted();
    Mesh column = Primitives::Cylinder();
    float nextTie = 0.0f;
    float nextSupport = TrackMesh::kSupportSpacing * 0.5f;
    for (const auto& s : stations) {
        const glm::mat4 frame(glm::vec4(s.right, 0), glm::vec4(s.up, 0), glm::vec4(s.forward, 0),
                              glm::vec4(s.position, 1));
        if (s.distance >= nextTie) {
            // Over both rails, and up from it to the spine.
            const glm::mat4 tie =
                frame * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.06f, 0)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(TrackMesh::kGauge + 0.2f, 0.08f, 0.18f));
            m.Append(box, tie, kSleeperColor);
            const glm::mat4 web =
                frame *
                glm::translate(glm::mat4(1.0f), glm::vec3(0, kSpineLift * 0.5f + 0.05f, 0)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(0.08f, kSpineLift - 0.1f, 0.08f));
            m.Append(box, web, kSteelColor);
            nextTie = s.distance + TrackMesh::kSleeperSpacing;
        }
        if (s.distance < nextSupport || s.up.y < 0.5f) {
            continue;
        }
        // Beside the track on the side its up leans to, the inside of a turn
        // (the car swings out the other way); on the level, to the left.
        glm::vec3 across{s.right.x, 0.0f, s.right.z};
        if (glm::length(across) < 1e-3f) {
            continue;
        }
        across = glm::normalize(across);
        const float lean = glm::dot(s.up, across);
        const float side = lean > 0.05f ? 1.0f : -1.0f;
        const glm::vec3 top = s.position + s.up * (kSpineLift + kSpineRadius);
        const glm::vec3 foot = glm::vec3(top.x, 0.0f, top.z) + across * (side * kArmReach);
        const float height = top.y + 0.3f;
        if (height < 1.5f) {
            continue;  // at the ground the track needs no support
        }
        const glm::mat4 post =
            glm::translate(glm::mat4(1.0f), glm::vec3(foot.x, height * 0.5f, foot.z)) *
            glm::scale(glm::mat4(1.0f),
                       glm::vec3(kSupportRadius * 2.0f, height * 0.5f, kSupportRadius * 2.0f));
        m.Append(column, post, kSteelColor);
        const glm::mat4 footing = glm::translate(glm::mat4(1.0f), glm::vec3(foot.x, 0.1f, foot.z)) *
                                  glm::scale(glm::mat4(1.0f), glm::vec3(0.8f, 0.2f, 0.8f));
        m.Append(box, footing, kSleeperColor);
        // The arm: from the column's top over to above the spine, turned to
        // run across the track.
        const glm::vec3 armFrom{foot.x, height, foot.z};
        const glm::vec3 armTo{top.x, height, top.z};
        const glm::vec3 mid = 0.5f * (armFrom + armTo);
        const float yaw = std::atan2(armTo.x - armFrom.x, armTo.z - armFrom.z);
        const glm::mat4 arm =
            glm::translate(glm::mat4(1.0f), mid) *
            glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)) *
            glm::scale(glm::mat4(1.0f), glm::vec3(0.22f, 0.22f, kArmReach + 0.2f));
        m.Append(box, arm, kSteelColor);
        // And down from the arm to the spine's top.
        const float drop = height - top.y;
        const glm::mat4 hanger =
            glm::translate(glm::mat4(1.0f), glm::vec3(top.x, top.y + drop * 0.5f, top.z)) *
            glm::scale(glm::mat4(1.0f), glm::vec3(0.14f, drop + 0.1f, 0.14f));
        m.Append(box, hanger, kSteelColor);
        nextSupport = s.distance + TrackMesh::kSupportSpacing;
    }
}

}  // namespace

Mesh TrackMesh::Build(const KeyframeClip& clip, Kind kind) {
    Mesh m;
    m.name = (kind == Kind::Suspended ? "track/suspended/" : "track/") + clip.Name();
    const std::vector<Station> stations = Stations(clip);
    if (stations.size() < 2) {
        return m;
    }
    // A circuit whose end meets its start needs no caps: the tubes run on.
    const bool circuit =
        glm::length(stations.front().position - stations.back().position) < kStation;
    if (kind == Kind::Suspended) {
        BuildSuspended(m, stations, circuit);
        m.RecomputeBounds();
        return m;
    }
    auto tube = [&](float sideOffset, float drop, float radius, int sides, const glm::vec4& color) {
        std::vector<Loft::Point> spine;
        spine.reserve(stations.size());
        for (const auto& s : stations) {
            spine.push_back({s.position + s.right * sideOffset - s.up * drop, radius, radius});
        }
        Mesh t = Loft::Build(spine, sides, !circuit);
        t.SetColor(color);
        m.Append(t);
    };
    tube(-kGauge * 0.5f, kRailRadius, kRailRadius, 6, kRailColor);
    tube(kGauge * 0.5f, kRailRadius, kRailRadius, 6, kRailColor);
    tube(0.0f, kSpineDrop, kSpineRadius, 8, kSteelColor);

    Mesh box = Primitives::Cube().Faceted();
    Mesh column = Primitives::Cylinder();
    float nextSleeper = 0.0f;
    float nextSupport = kSupportSpacing * 0.5f;
    for (const auto& s : stations) {
        const glm::mat4 frame(glm::vec4(s.right, 0), glm::vec4(s.up, 0), glm::vec4(s.forward, 0),
                              glm::vec4(s.position, 1));
        if (s.distance >= nextSleeper) {
            // Across both rails and the spine's top: a tie that holds them together.
            const glm::mat4 sleeper =
                frame *
                glm::translate(glm::mat4(1.0f), glm::vec3(0, -kRailRadius * 2.0f - 0.06f, 0)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(kGauge + 0.2f, 0.08f, 0.18f));
            m.Append(box, sleeper, kSleeperColor);
            const glm::mat4 web =
                frame *
                glm::translate(glm::mat4(1.0f), glm::vec3(0, -kSpineDrop * 0.5f - 0.08f, 0)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(0.08f, kSpineDrop - 0.12f, 0.08f));
            m.Append(box, web, kSteelColor);
            nextSleeper = s.distance + kSleeperSpacing;
        }
        if (s.distance >= nextSupport) {
            const glm::vec3 foot = s.position - s.up * kSpineDrop;
            const float height = foot.y;
            // Upright track high above the ground only: upside down, the
            // column would pierce the rails; near the ground it is not needed.
            if (height > 1.0f && s.up.y > 0.5f) {
                const glm::mat4 post =
                    glm::translate(glm::mat4(1.0f), glm::vec3(foot.x, height * 0.5f, foot.z)) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(kSupportRadius * 2.0f, height * 0.5f,
                                                          kSupportRadius * 2.0f));
                m.Append(column, post, kSteelColor);
                const glm::mat4 footing =
                    glm::translate(glm::mat4(1.0f), glm::vec3(foot.x, 0.1f, foot.z)) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(0.8f, 0.2f, 0.8f));
                m.Append(box, footing, kSleeperColor);
                nextSupport = s.distance + kSupportSpacing;
            }
        }
    }
    m.RecomputeBounds();
    return m;
}

}  // namespace platform
