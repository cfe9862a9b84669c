// The pairs of the step: colliders sharing a cell of the grid, tried once each,
// in the order of their registration numbers.
#include "platform/physics/detail/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsCells.h"

namespace platform::detail {

void PhysicsWorld::TryPair(const Entry& ea, const Entry& eb) {
    if (ea.body == eb.body) {
        return;  // two static colliders, or two parts of one body
    }
    if (ea.owner == eb.owner) {
        return;
    }
    const bool first = ea.collider->serial_ < eb.collider->serial_;
    const Entry& a = first ? ea : eb;
    const Entry& b = first ? eb : ea;
    const bool trigger = a.trigger || b.trigger;
    Contact contact;
    if (!Intersect(a.shape, b.shape, trigger ? nullptr : &contact)) {
        return;
    }
    found_.push_back(Pair{PairKey(a.collider->serial_, b.collider->serial_), a.collider, b.collider,
                          trigger, false, contact.point, a.velocity - b.velocity});
}

void PhysicsWorld::FindPairs() {
    found_.clear();
    const float inverse = 1.0f / cellSize_;
    const size_t buckets = bucketStart_.size() - 1;
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    // A pair sharing several cells is tried in one of them only: the cell of
    // the low corner of where their bounds meet.
    auto meetsHere = [inverse](const Entry& a, const Entry& b, const CellRef& cell) {
        if (!a.shape.bounds.Overlaps(b.shape.bounds)) {
            return false;
        }
        glm::ivec3 home = CellOf(glm::max(a.shape.bounds.min, b.shape.bounds.min), inverse);
        return home.x == cell.x && home.y == cell.y && home.z == cell.z;
    };
    // Bodies against bodies: the refs of one bucket.
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const uint32_t end = bucketStart_[bucket + 1];
        for (uint32_t i = bucketStart_[bucket]; i < end; ++i) {
            const CellRef& ri = refs_[i];
            for (uint32_t j = i + 1; j < end; ++j) {
                const CellRef& rj = refs_[j];
                if (ri.x != rj.x || ri.y != rj.y || ri.z != rj.z) {
                    continue;  // another cell that hashed to the same bucket
                }
                if (meetsHere(entries_[ri.entry], entries_[rj.entry], ri)) {
                    TryPair(entries_[ri.entry], entries_[rj.entry]);
                }
            }
        }
    }
    // Static colliders against the bodies in the cells they cover.
    if (!refs_.empty()) {
        for (const Entry& e : entries_) {
            if (e.large || e.body) {
                continue;
            }
            for (int x = e.cellLo.x; x <= e.cellHi.x; ++x) {
                for (int y = e.cellLo.y; y <= e.cellHi.y; ++y) {
                    for (int z = e.cellLo.z; z <= e.cellHi.z; ++z) {
                        const uint32_t b = CellHash(x, y, z) & mask;
                        for (uint32_t r = bucketStart_[b]; r < bucketStart_[b + 1]; ++r) {
                            const CellRef& ref = refs_[r];
                            if (ref.x == x && ref.y == y && ref.z == z &&
                                meetsHere(e, entries_[ref.entry], ref)) {
                                TryPair(e, entries_[ref.entry]);
                            }
                        }
                    }
                }
            }
        }
    }
    // Colliders too large for the grid against every other one; two large
    // ones meet once, from the first of them.
    for (uint32_t index : large_) {
        const Entry& big = entries_[index];
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (i == index || (entries_[i].large && i < index)) {
                continue;
            }
            if (big.shape.bounds.Overlaps(entries_[i].shape.bounds)) {
                TryPair(big, entries_[i]);
            }
        }
    }
    std::sort(found_.begin(), found_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

}  // namespace platform::detail
