#include "platform/core/detail/HandleTable.h"

namespace platform::detail {

HandleTable::HandleTable() : slots_(1) {}

uint32_t HandleTable::Acquire(Object* object, uint32_t& generation) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
        // Every slot may come back in one go (a scene unloaded, a subtree
        // destroyed): with room for all of them a release never allocates.
        if (free_.capacity() < slots_.capacity()) {
            free_.reserve(slots_.capacity());
        }
    }
    slots_[slot].object = object;
    generation = slots_[slot].generation;
    return slot;
}

void HandleTable::Release(uint32_t slot) {
    Slot& s = slots_[slot];
    s.object = nullptr;
    if (++s.generation == 0) {
        s.generation = 1;
    }
    free_.push_back(slot);
}

}  // namespace platform::detail
