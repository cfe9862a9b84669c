#pragma once
// Weak references between engine things. A Ref never dangles: once its target
// is destroyed it reads as empty (`if (ref)` is false, Get() is null). A Ref
// also names its target's engine, so it reads the same whichever engine is
// current, and as empty once that engine is gone.
#include <cassert>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/detail/HandleTable.h"

namespace platform {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    // The target, or null once it is destroyed or when none was set.
    T* Get() const {
        Object* o = detail::LookupHandle(context_, slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferenced an empty or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void Reset(T* target = nullptr) {
        if (target) {
            const Object* o = target;
            context_ = o->HandleContext();
            slot_ = o->HandleSlot();
            generation_ = o->HandleGeneration();
        } else {
            context_ = 0;
            slot_ = 0;
            generation_ = 0;
        }
    }
    // Two Refs are equal when they name the same object (or both nothing live).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    uint32_t context_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// A Ref to `ref`'s target as a T when it is one, else an empty Ref.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace platform
