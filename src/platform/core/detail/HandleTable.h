#pragma once
// Internal: one engine's table of weak-reference slots. A slot names a live
// object together with a generation; the generation changes when the object
// dies, so an old handle to the slot reads as empty instead of naming the
// slot's next object. Objects are made and destroyed on the game thread only,
// so the table needs no lock.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class Object;
}

namespace platform::detail {

class HandleTable {
  public:
    HandleTable();
    // A slot for `object`, and its generation in `generation`; the slot is
    // the object's until Release.
    uint32_t Acquire(Object* object, uint32_t& generation);
    // Gives `slot` back: its handles read as empty from now on.
    void Release(uint32_t slot);
    // The live object in `slot` if its generation is `generation`, else null.
    Object* Lookup(uint32_t slot, uint32_t generation) const {
        if (slot == 0 || slot >= slots_.size()) {
            return nullptr;
        }
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // Objects holding a slot now.
    size_t LiveCount() const { return slots_.size() - 1 - free_.size(); }

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Slot 0 is never used and generation 0 never issued: a default handle
    // never matches.
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// The live object in `slot` of the table of context `context` if its
// generation is `generation`, else null (Ref's lookup).
Object* LookupHandle(uint32_t context, uint32_t slot, uint32_t generation);

}  // namespace platform::detail
