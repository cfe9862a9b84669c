#include "platform/core/Object.h"

#include "platform/core/detail/EngineContext.h"

namespace platform {

Object::Object() {
    detail::EngineContext& c = detail::CurrentContext();
    context_ = c.Id();
    slot_ = c.Handles().Acquire(this, generation_);
}

Object::~Object() {
    // An object that outlives its engine has no table to give its slot back to.
    if (detail::EngineContext* c = detail::EngineContext::Find(context_)) {
        c->Handles().Release(slot_);
    }
}

namespace detail {
Object* LookupHandle(uint32_t context, uint32_t slot, uint32_t generation) {
    EngineContext* c = gCurrentContext;
    if (!c || c->Id() != context) {
        c = EngineContext::Find(context);
        if (!c) {
            return nullptr;
        }
    }
    return c->Handles().Lookup(slot, generation);
}
}  // namespace detail

}  // namespace platform
