#pragma once
// The program's count of heap allocations so far; it counts only in a
// program one of whose files includes common/AllocationCounter.h (which
// replaces the global operator new), and stays 0 otherwise.
#include <atomic>

namespace bench {
inline std::atomic<long> gAllocations{0};
// Allocations since the program started.
inline long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace bench
