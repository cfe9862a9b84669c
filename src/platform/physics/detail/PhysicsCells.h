#pragma once
// Internal: the grid of the broad phase, shared by its fill and the pair search.
#include <cstdint>

#include <glm/glm.hpp>

namespace platform::detail {

inline constexpr float kMinCellSize = 0.05f;
inline constexpr float kMaxCellSize = 64.0f;
inline constexpr long kMostCells = 64;  // a collider covering more is tried against all

// The cell holding `p`; far-away or broken (not a number) placements land
// in the outermost cells instead of overflowing.
inline int CellIndex(float v) {
    if (!(v > -1e9f)) {
        return -1000000000;
    }
    if (!(v < 1e9f)) {
        return 1000000000;
    }
    int i = static_cast<int>(v);  // floor without a library call
    return static_cast<float>(i) > v ? i - 1 : i;
}

inline glm::ivec3 CellOf(const glm::vec3& p, float inverseSize) {
    return {CellIndex(p.x * inverseSize), CellIndex(p.y * inverseSize),
            CellIndex(p.z * inverseSize)};
}

inline uint32_t CellHash(int x, int y, int z) {
    return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
           static_cast<uint32_t>(z) * 83492791u;
}

inline uint64_t PairKey(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(low) << 32) | high;
}

}  // namespace platform::detail
