#include "platform/core/Object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Objects are made and destroyed on the game thread only, so the table needs
// no lock. Generation 0 is never issued: a default Ref never matches.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    if (++s.generation == 0) {
        s.generation = 1;
    }
    t.freeSlots.push_back(slot_);
}

namespace detail {
Object* LookupHandle(uint32_t slot, uint32_t generation) {
    HandleTable& t = Table();
    if (slot == 0 || slot >= t.slots.size()) {
        return nullptr;
    }
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

}  // namespace platform
