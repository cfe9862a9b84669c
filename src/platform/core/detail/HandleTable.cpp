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
