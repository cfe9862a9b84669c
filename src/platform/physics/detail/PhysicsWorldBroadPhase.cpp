// The broad phase: each collider placed for the step, then the grid of cells
// that the bodies' colliders cover, so that pairs are tried only between
// colliders that share a cell.
#include "platform/physics/detail/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsCells.h"

namespace platform::detail {

void PhysicsWorld::UpdateEntries(double dt) {
    const float inverse = dt > 0.0 ? static_cast<float>(1.0 / dt) : 0.0f;
    float sumExtent = 0.0f;
    for (Entry& e : entries_) {
        const Shape& shape = Placed(e);
        e.velocity = e.placed ? (shape.center - e.previousCenter) * inverse : glm::vec3(0.0f);
        e.previousCenter = shape.center;
        e.placed = true;
        e.trigger = e.collider->isTrigger;
        uint64_t ancestry = 0;
        for (SceneObject* o = e.owner->Parent(); o; o = o->Parent()) {
            ancestry = ancestry * 0x9E3779B97F4A7C15ull + reinterpret_cast<uintptr_t>(o);
        }
        if (ancestry != e.ancestry || e.bodiesVersion != bodiesVersion_) {
            e.body = BodyObjectOf(*e.collider);
            e.ancestry = ancestry;
            e.bodiesVersion = bodiesVersion_;
        }
        const glm::vec3 extent = shape.bounds.max - shape.bounds.min;
        sumExtent += std::min(std::max(extent.x, std::max(extent.y, extent.z)), kMaxCellSize);
    }
    // Cells about twice the usual collider: most cover one to eight cells.
    if (!entries_.empty()) {
        cellSize_ = std::clamp(2.0f * sumExtent / static_cast<float>(entries_.size()), kMinCellSize,
                               kMaxCellSize);
    }
}

void PhysicsWorld::FillGrid() {
    // Only bodies go into the grid: a pair reports only when it has one, so
    // static colliders just look up the cells they cover (FindPairs).
    const size_t n = entries_.size();
    const float inverse = 1.0f / cellSize_;
    large_.clear();
    size_t bodies = 0;
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        e.cellLo = CellOf(e.shape.bounds.min, inverse);
        e.cellHi = CellOf(e.shape.bounds.max, inverse);
        long cells = 1;
        for (int a = 0; a < 3; ++a) {
            cells *= std::min(static_cast<long>(e.cellHi[a]) - e.cellLo[a] + 1, kMostCells + 1);
        }
        e.large = cells > kMostCells;
        if (e.large) {
            large_.push_back(static_cast<uint32_t>(i));
        } else if (e.body) {
            ++bodies;
        }
    }
    size_t buckets = 64;
    while (buckets < 4 * bodies) {
        buckets *= 2;
    }
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    bucketFill_.assign(buckets, 0);
    auto forBodyCells = [&](auto&& visit) {
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries_[i];
            if (e.large || !e.body) {
                continue;
            }
            for (int x = e.cellLo.x; x <= e.cellHi.x; ++x) {
                for (int y = e.cellLo.y; y <= e.cellHi.y; ++y) {
                    for (int z = e.cellLo.z; z <= e.cellHi.z; ++z) {
                        visit(i, x, y, z, CellHash(x, y, z) & mask);
                    }
                }
            }
        }
    };
    // Count per bucket, then place: refs_ ends up grouped by bucket.
    size_t total = 0;
    forBodyCells([&](size_t, int, int, int, uint32_t b) {
        ++bucketStart_[b + 1];
        ++total;
    });
    for (size_t b = 0; b < buckets; ++b) {
        bucketStart_[b + 1] += bucketStart_[b];
    }
    refs_.resize(total);
    forBodyCells([&](size_t i, int x, int y, int z, uint32_t b) {
        refs_[bucketStart_[b] + bucketFill_[b]++] = CellRef{x, y, z, static_cast<uint32_t>(i)};
    });
}

}  // namespace platform::detail
