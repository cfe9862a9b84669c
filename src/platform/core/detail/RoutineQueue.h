#pragma once
// Internal: a list of routines waiting for a frame step. Appending is a few
// inlined instructions, growth is kept out of line, and the capacity is kept
// when the list is cleared, so that steady-state waits never allocate.
#include <cstddef>
#include <cstdint>

#include "platform/core/detail/RoutineRecord.h"

namespace platform::detail {

struct RoutineEntry {
    RoutineRecord* record;
    uint32_t token;
    // True while the routine still waits for what this entry stands for.
    bool Live() const { return record->token == token; }
};

class RoutineQueue {
  public:
    RoutineQueue() = default;
    RoutineQueue(const RoutineQueue&) = delete;
    RoutineQueue& operator=(const RoutineQueue&) = delete;
    ~RoutineQueue();

    // Adds `record` with its current token. The record must stay pooled.
    void Push(RoutineRecord* record) {
        if (end_ != capacity_) [[likely]] {
            *end_++ = {record, record->token};
            return;
        }
        PushGrowing(record);
    }
    // Appends every entry of `other` (which is left as it is).
    void Append(const RoutineQueue& other);
    void Clear() { end_ = begin_; }
    void Swap(RoutineQueue& other) noexcept;

    // Drops the entries from `newEnd` on (which must lie within the list).
    void Truncate(RoutineEntry* newEnd) { end_ = newEnd; }

    RoutineEntry* begin() { return begin_; }
    RoutineEntry* end() { return end_; }
    const RoutineEntry* begin() const { return begin_; }
    const RoutineEntry* end() const { return end_; }
    size_t Size() const { return static_cast<size_t>(end_ - begin_); }
    bool Empty() const { return end_ == begin_; }

  private:
    void Grow(size_t atLeast);
    // Kept out of line so that the inlined path saves no registers.
    [[gnu::noinline]] void PushGrowing(RoutineRecord* record);

    RoutineEntry* begin_ = nullptr;
    RoutineEntry* end_ = nullptr;
    RoutineEntry* capacity_ = nullptr;
};

}  // namespace platform::detail
