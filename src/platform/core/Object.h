#pragma once
// The base of every engine thing a weak reference can name: scene objects and
// their components. Each object owns a slot in the handle table of the engine
// that was current when it was made; the slot's generation changes when the
// object dies, so every Ref to it then reads as empty instead of dangling.
#include <cstdint>

namespace platform {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Handle context (the engine's), slot and generation; together they name
    // this object for its life.
    uint32_t HandleContext() const { return context_; }
    uint32_t HandleSlot() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }

    // True once destruction has been asked for (it happens at the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

  protected:
    bool destroyPending_ = false;

  private:
    uint32_t context_;
    uint32_t slot_;
    uint32_t generation_;
};

}  // namespace platform
