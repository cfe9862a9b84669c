/*
 * Keeps routine entries in one plain growing array, each entry pairing a record with its token
 * from the moment of the push. A full array is replaced by a larger copy, which invalidates
 * pointers into the old one.
 */
#include "platform/core/detail/RoutineQueue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::detail {

RoutineQueue::~RoutineQueue() {
    delete[] begin_;
}

void RoutineQueue::Grow(size_t atLeast) {
    const size_t size = Size();
    const size_t capacity = static_cast<size_t>(capacity_ - begin_);
    // A first push gives 64 slots; 64 full slots asked for 100 more give max(128, 164, 64) = 164.
    const size_t wanted = std::max({capacity * 2, size + atLeast, size_t{64}});
    auto* grown = new RoutineEntry[wanted];
    if (size) {
        std::memcpy(grown, begin_, size * sizeof(RoutineEntry));
    }
    delete[] begin_;
    begin_ = grown;
    end_ = grown + size;
    capacity_ = grown + wanted;
}

void RoutineQueue::PushGrowing(RoutineRecord* record) {
    Grow(1);
    *end_++ = {record, record->token};
}

void RoutineQueue::Append(const RoutineQueue& other) {
    const size_t n = other.Size();
    if (n == 0) {
        return;
    }
    if (static_cast<size_t>(capacity_ - end_) < n) {
        Grow(n);
    }
    std::memcpy(end_, other.begin_, n * sizeof(RoutineEntry));
    end_ += n;
}

void RoutineQueue::Swap(RoutineQueue& other) noexcept {
    std::swap(begin_, other.begin_);
    std::swap(end_, other.end_);
    std::swap(capacity_, other.capacity_);
}

}  // namespace platform::detail
