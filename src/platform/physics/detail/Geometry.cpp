// Exact shape tests. What they guarantee:
// - overlap is strict: shapes that only touch do not overlap, so a resting
//   contact resolved to "just touching" does not flicker;
// - box/segment distance is exact: along a segment the squared distance to a
//   box is a piecewise quadratic whose pieces change where the segment
//   crosses a face plane, so each piece is minimised in closed form;
// - box/box uses the 15 separating axes and reports the axis of least
//   overlap as the contact normal;
// - nothing here divides by a length that may be zero without a fallback.
#include "platform/physics/detail/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {
namespace {

// Against a squared length this stands for a length of 1e-6; some tests below also hold it against
// a single direction component.
constexpr float kTiny = 1e-12f;

glm::vec3 Column(const glm::mat4& m, int i) {
    return glm::vec3(m[i]);
}

float MaxComponent(const glm::vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// The box around the two end balls also bounds the shaft, since the shaft is swept by the same
// ball moving straight from one end to the other.
void SetCapsuleBounds(Shape& s) {
    glm::vec3 r(s.radius);
    s.bounds.min = glm::min(s.a, s.b) - r;
    s.bounds.max = glm::max(s.a, s.b) + r;
}

// Adds up how far each turned half edge reaches along the world axes. Half extents (1, 1, 1)
// turned 45 degrees about y reach about 1.414 in x and z, and still 1 in y.
void SetBoxBounds(Shape& s) {
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) {
        extent += glm::abs(s.axis[i]) * s.half[i];
    }
    s.bounds.min = s.center - extent;
    s.bounds.max = s.center + extent;
}

// Dot products undo the rotation only because the axes have unit length and are taken as
// perpendicular. The scale already sits in the half extents, so box space is in metres too.
glm::vec3 ToLocal(const Shape& box, const glm::vec3& p) {
    glm::vec3 d = p - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

glm::vec3 ToWorldDir(const Shape& box, const glm::vec3& v) {
    return box.axis[0] * v.x + box.axis[1] * v.y + box.axis[2] * v.z;
}

glm::vec3 ToWorld(const Shape& box, const glm::vec3& l) {
    return box.center + ToWorldDir(box, l);
}

// Components within the box clamp to themselves and add nothing, so a point inside gives 0. For l
// = (3, 0, 0) and h = (1, 1, 1) the excess is 2 and the result 4.
float PointBoxDistSq(const glm::vec3& l, const glm::vec3& h) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float excess = l[i] - std::clamp(l[i], -h[i], h[i]);
        d += excess * excess;
    }
    return d;
}

// Closest points of segments p1q1 and p2q2; returns the squared distance.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
    glm::vec3 d1 = q1 - p1;
    glm::vec3 d2 = q2 - p2;
    glm::vec3 r = p1 - p2;
    float a = glm::dot(d1, d1);
    float e = glm::dot(d2, d2);
    float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        // both points
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments make denom vanish. Starting from s = 0 is enough then, because t
            // follows from s and the clamping below corrects s again.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s must be projected anew. With
            // p1q1 from (0, 0, 0) to (4, 0, 0) and p2q2 from (3, 1, 0) to (4, 2, 0), s is first
            // 0.5 and t is -1; t becomes 0 and s 0.75, the point (3, 0, 0).
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    glm::vec3 d = c1 - c2;
    return glm::dot(d, d);
}

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 <= kTiny) {
        return a;
    }
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Any unit vector perpendicular to `v` (or world up when v is zero).
glm::vec3 Perpendicular(const glm::vec3& v) {
    if (glm::dot(v, v) <= kTiny) {
        return {0.0f, 1.0f, 0.0f};
    }
    glm::vec3 other = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

// Segment p0p1 against the box of half extents h, both in box space: the
// parameter t of the segment's closest point and the squared distance.
float SegmentBoxClosest(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& h, float& tOut) {
    glm::vec3 d = p1 - p0;
    // Two ends plus at most two face crossings on each of three axes fill these eight slots. From
    // (-3, 2, 0) to (3, 2, 0) with h = (1, 1, 1) the values are 0, 1, 1/3 and 2/3 before sorting;
    // the result is t = 1/3 with squared distance 1.
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) <= kTiny) {
            continue;
        }
        for (float bound : {-h[i], h[i]}) {
            float t = (bound - p0[i]) / d[i];
            if (t > 0.0f && t < 1.0f) {
                ts[n++] = t;
            }
        }
    }
    for (int i = 1; i < n; ++i) {  // at most eight values
        float v = ts[i];
        int j = i;
        for (; j > 0 && ts[j - 1] > v; --j) {
            ts[j] = ts[j - 1];
        }
        ts[j] = v;
    }
    float best = std::numeric_limits<float>::max();
    tOut = 0.0f;
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k];
        float t1 = ts[k + 1];
        // No face plane is crossed within a piece, so its midpoint tells for the whole piece which
        // axes lie outside the box, and beyond which face.
        glm::vec3 mid = p0 + d * (0.5f * (t0 + t1));
        float qa = 0.0f;
        float qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float bound;
            if (mid[i] < -h[i]) {
                bound = -h[i];
            } else if (mid[i] > h[i]) {
                bound = h[i];
            } else {
                continue;
            }
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * (p0[i] - bound);
        }
        // The squared distance is qa * t^2 + qb * t plus a constant, lowest at -qb / (2 * qa).
        // When qa vanishes the distance does not change along the piece, so its start will do.
        float t = qa > kTiny ? std::clamp(-qb / (2.0f * qa), t0, t1) : t0;
        float dist = PointBoxDistSq(p0 + d * t, h);
        // The strict comparison keeps the earliest of equally near points.
        if (dist < best) {
            best = dist;
            tOut = t;
        }
    }
    return best;
}

// Two capsules overlap when their centre segments are closer than the sum of the radii. Balls take
// the same path, as segments of no length.
bool CapsuleCapsule(const Shape& s, const Shape& t, Contact* contact) {
    glm::vec3 c1, c2;
    float d2 = ClosestSegmentSegment(s.a, s.b, t.a, t.b, c1, c2);
    float reach = s.radius + t.radius;
    if (d2 >= reach * reach) {
        return false;
    }
    if (contact) {
        float dist = std::sqrt(d2);
        glm::vec3 n = dist > 1e-6f ? (c1 - c2) / dist : Perpendicular(s.b - s.a);
        contact->normal = n;
        contact->depth = reach - dist;
        // Midway between the deepest points of the two surfaces. Balls of radius 1 at x = 0 (s)
        // and x = 1.5 (t) give the normal -x, depth 0.5 and a point at x = 0.75.
        contact->point = 0.5f * ((c1 - n * s.radius) + (c2 + n * t.radius));
    }
    return true;
}

// Capsule `cap` against `box`, seen from the capsule.
bool BoxCapsule(const Shape& box, const Shape& cap, Contact* contact) {
    glm::vec3 l0 = ToLocal(box, cap.a);
    glm::vec3 l1 = ToLocal(box, cap.b);
    float t = 0.0f;
    float d2 = SegmentBoxClosest(l0, l1, box.half, t);
    if (d2 >= cap.radius * cap.radius) {
        return false;
    }
    if (!contact) {
        return true;
    }
    glm::vec3 q = l0 + (l1 - l0) * t;
    // Here the centre segment stays outside the box, so the direction from the nearest box point
    // gives the normal. Nearer than this, q - p is too short to yield a direction.
    if (d2 > 1e-10f) {
        glm::vec3 p = glm::clamp(q, -box.half, box.half);
        float dist = std::sqrt(d2);
        contact->normal = ToWorldDir(box, (q - p) / dist);
        contact->depth = cap.radius - dist;
        contact->point = ToWorld(box, p);
        return true;
    }
    // The segment reaches into the box: push the whole capsule out through
    // the face that needs the shortest move.
    float best = std::numeric_limits<float>::max();
    glm::vec3 n(0.0f);
    for (int i = 0; i < 3; ++i) {
        // The end that lies deepest decides the move. With half extent 1, ends at 0.5 and 3 and
        // radius 0.25, outPlus is 0.75 and outMinus 4.25, so the capsule leaves through the plus
        // face.
        float outPlus = box.half[i] - std::min(l0[i], l1[i]) + cap.radius;
        float outMinus = std::max(l0[i], l1[i]) + box.half[i] + cap.radius;
        if (outPlus < best) {
            best = outPlus;
            n = glm::vec3(0.0f);
            n[i] = 1.0f;
        }
        if (outMinus < best) {
            best = outMinus;
            n = glm::vec3(0.0f);
            n[i] = -1.0f;
        }
    }
    contact->normal = ToWorldDir(box, n);
    contact->depth = best;
    contact->point = ToWorld(box, q);
    return true;
}

bool BoxBox(const Shape& s, const Shape& t, Contact* contact) {
    glm::vec3 between = t.center - s.center;
    float least = std::numeric_limits<float>::max();
    glm::vec3 leastAxis(0.0f, 1.0f, 0.0f);
    // Returns false when the axis separates the boxes, which ends the whole test; otherwise it
    // records the axis if its overlap is the smallest so far.
    auto test = [&](glm::vec3 axis) {
        float len2 = glm::dot(axis, axis);
        if (len2 < 1e-10f) {
            return true;  // parallel edges: the face axes decide
        }
        // Overlaps are comparable only along unit axes. A cross product of nearly parallel edges
        // is short and would otherwise report too small an overlap and win.
        axis /= std::sqrt(len2);
        float rs = 0.0f;
        float rt = 0.0f;
        for (int i = 0; i < 3; ++i) {
            rs += s.half[i] * std::abs(glm::dot(s.axis[i], axis));
            rt += t.half[i] * std::abs(glm::dot(t.axis[i], axis));
        }
        float along = glm::dot(between, axis);
        float overlap = rs + rt - std::abs(along);
        if (overlap <= 0.0f) {
            return false;
        }
        if (overlap < least) {
            least = overlap;
            // The axis is turned away from t, so that moving s along it parts the boxes.
            leastAxis = along > 0.0f ? -axis : axis;
        }
        return true;
    };
    // The face axes go first, so on an exact tie the strict comparison prefers a face normal to an
    // edge one.
    for (int i = 0; i < 3; ++i) {
        if (!test(s.axis[i]) || !test(t.axis[i])) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!test(glm::cross(s.axis[i], t.axis[j]))) {
                return false;
            }
        }
    }
    if (contact) {
        contact->normal = leastAxis;
        contact->depth = least;
        // An estimate: the mean of each box's nearest point to the other's centre. A centre that
        // lies inside the other box counts as its own nearest point.
        contact->point = 0.5f * (ClosestPoint(t, s.center) + ClosestPoint(s, t.center));
    }
    return true;
}

// Needs a unit d, since the quadratic is solved with a leading coefficient of 1. From (-3, 0, 0)
// along +x toward a unit ball at the origin, b = -3, k = 8 and disc = 1, so t = 2.
bool RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float& t) {
    glm::vec3 m = o - c;
    float b = glm::dot(m, d);
    float k = glm::dot(m, m) - r * r;
    // The ray starts outside the ball and heads away from it.
    if (k > 0.0f && b > 0.0f) {
        return false;
    }
    float disc = b * b - k;
    if (disc < 0.0f) {
        return false;
    }
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

// `best` comes in as the longest distance allowed and shrinks with each hit on the two end balls
// and the shaft, so the nearest one is left at the end.
bool RayCapsule(const Shape& s, const glm::vec3& o, const glm::vec3& d, float& best) {
    bool hit = false;
    float t = 0.0f;
    if (RaySphere(s.a, s.radius, o, d, t) && t <= best) {
        best = t;
        hit = true;
    }
    glm::vec3 ab = s.b - s.a;
    float len = glm::length(ab);
    if (len <= 1e-6f) {
        return hit;
    }
    if (RaySphere(s.b, s.radius, o, d, t) && t <= best) {
        best = t;
        hit = true;
    }
    glm::vec3 u = ab / len;
    glm::vec3 m = o - s.a;
    // Taking out the parts along the axis reduces the shaft to a circle in the plane across it.
    glm::vec3 dp = d - glm::dot(d, u) * u;
    glm::vec3 mp = m - glm::dot(m, u) * u;
    float qa = glm::dot(dp, dp);
    if (qa <= kTiny) {
        return hit;  // along the axis: only the caps can be met first
    }
    float qb = 2.0f * glm::dot(dp, mp);
    float qc = glm::dot(mp, mp) - s.radius * s.radius;
    float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) {
        return hit;
    }
    t = (-qb - std::sqrt(disc)) / (2.0f * qa);
    if (t >= 0.0f && t <= best) {
        // The quadratic describes an endless cylinder; a hit beyond either end is dropped, and the
        // end balls decide there.
        float along = glm::dot(m + d * t, u);
        if (along >= 0.0f && along <= len) {
            best = t;
            hit = true;
        }
    }
    return hit;
}

}  // namespace

// The scale is read as the lengths of the matrix columns and so is never negative; a mirrored axis
// shows up as a reversed direction instead. Balls become capsules with equal end points, which
// leaves the tests just two kinds to handle.
Shape PlaceShape(const ColliderShape& local, const glm::mat4& m) {
    Shape s;
    glm::vec3 cols[3] = {Column(m, 0), Column(m, 1), Column(m, 2)};
    glm::vec3 scale(glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2]));
    s.center = glm::vec3(m * glm::vec4(local.center, 1.0f));
    switch (local.kind) {
        case ColliderShape::Kind::Box: {
            s.kind = Shape::Kind::Box;
            for (int i = 0; i < 3; ++i) {
                // An axis scaled to nothing has no direction to normalise, so the shape keeps its
                // initial one, and the half extent shrinks to nearly nothing.
                if (scale[i] > 1e-12f) {
                    s.axis[i] = cols[i] / scale[i];
                }
                s.half[i] = 0.5f * std::abs(local.size[i]) * scale[i];
            }
            SetBoxBounds(s);
            return s;
        }
        case ColliderShape::Kind::Sphere:
            s.kind = Shape::Kind::Capsule;
            s.a = s.b = s.center;
            s.radius = std::abs(local.radius) * MaxComponent(scale);
            SetCapsuleBounds(s);
            return s;
        case ColliderShape::Kind::Capsule: {
            s.kind = Shape::Kind::Capsule;
            int d = static_cast<int>(local.direction);
            // The number indexes the scale and the columns below, so a value outside the enum
            // falls back to y.
            if (d < 0 || d > 2) {
                d = 1;
            }
            glm::vec3 axis(0.0f);
            axis[d] = 1.0f;
            if (scale[d] > 1e-12f) {
                axis = cols[d] / scale[d];
            }
            float other = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
            s.radius = std::abs(local.radius) * other;
            // The radius follows the larger scale across the axis, so it can outgrow the length.
            // Radius 0.5 and height 2 along y, scaled by (3, 1, 1), give radius 1.5 against a half
            // height of 1; the half height is raised to 1.5 and a ball remains.
            float halfHeight = std::max(0.5f * std::abs(local.height) * scale[d], s.radius);
            glm::vec3 reach = axis * (halfHeight - s.radius);
            s.a = s.center - reach;
            s.b = s.center + reach;
            SetCapsuleBounds(s);
            return s;
        }
    }
    return s;
}

Shape SphereShape(const glm::vec3& center, float radius) {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = s.a = s.b = center;
    s.radius = std::abs(radius);
    SetCapsuleBounds(s);
    return s;
}

// The normal points the way s must move to leave t. The bounds test spares distant pairs the exact
// work, and a null contact asks only whether they overlap.
bool Intersect(const Shape& s, const Shape& t, Contact* contact) {
    if (!s.bounds.Overlaps(t.bounds)) {
        return false;
    }
    const bool sBox = s.kind == Shape::Kind::Box;
    const bool tBox = t.kind == Shape::Kind::Box;
    if (sBox && tBox) {
        return BoxBox(s, t, contact);
    }
    if (!sBox && !tBox) {
        return CapsuleCapsule(s, t, contact);
    }
    if (tBox) {
        return BoxCapsule(t, s, contact);
    }
    if (!BoxCapsule(s, t, contact)) {
        return false;
    }
    // BoxCapsule answers for the capsule, but here the box comes first, so the normal is reversed;
    // depth and point are the same from either side.
    if (contact) {
        contact->normal = -contact->normal;
    }
    return true;
}

// The surface counts as inside, unlike in Intersect, so a ray that starts exactly on it is not a
// hit in RayCast.
bool Contains(const Shape& s, const glm::vec3& p) {
    if (s.kind == Shape::Kind::Box) {
        glm::vec3 l = ToLocal(s, p);
        return std::abs(l.x) <= s.half.x && std::abs(l.y) <= s.half.y && std::abs(l.z) <= s.half.z;
    }
    glm::vec3 d = p - ClosestOnSegment(s.a, s.b, p);
    return glm::dot(d, d) <= s.radius * s.radius;
}

glm::vec3 ClosestPoint(const Shape& s, const glm::vec3& p) {
    if (s.kind == Shape::Kind::Box) {
        return ToWorld(s, glm::clamp(ToLocal(s, p), -s.half, s.half));
    }
    glm::vec3 c = ClosestOnSegment(s.a, s.b, p);
    glm::vec3 d = p - c;
    float len2 = glm::dot(d, d);
    if (len2 <= s.radius * s.radius) {
        return p;
    }
    // Only reached when the distance exceeds the radius, so the root is above zero.
    return c + d * (s.radius / std::sqrt(len2));
}

// `dir` must have unit length, or the distances would not be in metres. A box is hit where the ray
// has entered the slabs between all three pairs of faces before leaving one of them.
bool RayCast(const Shape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             float& distance, glm::vec3& normal) {
    if (Contains(s, origin)) {
        return false;
    }
    if (s.kind == Shape::Kind::Box) {
        glm::vec3 o = ToLocal(s, origin);
        glm::vec3 d(glm::dot(dir, s.axis[0]), glm::dot(dir, s.axis[1]), glm::dot(dir, s.axis[2]));
        float tEnter = -std::numeric_limits<float>::max();
        float tExit = std::numeric_limits<float>::max();
        int entered = -1;
        float sign = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these faces either misses the slab for good or is not limited by
            // it.
            if (std::abs(d[i]) <= kTiny) {
                if (std::abs(o[i]) > s.half[i]) {
                    return false;
                }
                continue;
            }
            float t1 = (-s.half[i] - o[i]) / d[i];
            float t2 = (s.half[i] - o[i]) / d[i];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            // The latest entry is where the surface is met. With half extents 1, a ray from (-3,
            // 0.5, 0) along +x enters at 2 and leaves at 4, giving distance 2 and the normal -x.
            if (t1 > tEnter) {
                tEnter = t1;
                entered = i;
                sign = d[i] > 0.0f ? -1.0f : 1.0f;
            }
            tExit = std::min(tExit, t2);
        }
        if (entered < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxDistance) {
            return false;
        }
        distance = tEnter;
        normal = s.axis[entered] * sign;
        return true;
    }
    float best = maxDistance;
    if (!RayCapsule(s, origin, dir, best)) {
        return false;
    }
    distance = best;
    glm::vec3 p = origin + dir * best;
    glm::vec3 out = p - ClosestOnSegment(s.a, s.b, p);
    float len = glm::length(out);
    // A hit on the axis itself, as with radius 0, has no outward direction, so the normal faces
    // back along the ray.
    normal = len > 1e-6f ? out / len : -dir;
    return true;
}

}  // namespace platform::detail
