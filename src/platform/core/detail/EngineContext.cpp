// What this file must guarantee: exactly one context is current; switching
// moves every engine static's value into the context it belongs to, so that
// each context sees only its own; a context's id is never issued again.
#include "platform/core/detail/EngineContext.h"

#include <algorithm>
#include <cassert>

#include "platform/core/detail/StaticSlot.h"

namespace platform::detail {

EngineContext* gCurrentContext = nullptr;

namespace {
uint32_t gLastContextId = 0;
uint32_t gLastNotificationId = 0;

// Never destroyed, as the process context: static notifications leave it
// while the program's statics are torn down.
std::vector<EngineContext*>& Live() {
    static auto* live = new std::vector<EngineContext*>();
    return *live;
}
}  // namespace

EngineContext::EngineContext(Engine* owner) : id_(++gLastContextId), owner_(owner) {
    Live().push_back(this);
}

EngineContext::~EngineContext() {
    assert(gCurrentContext != this && "a context is destroyed while it is current");
    std::erase(Live(), this);
}

EngineContext& EngineContext::Process() {
    // Never destroyed: its statics' copies and listeners may be reached until
    // the very end of the program.
    static EngineContext* process = [] {
        auto* made = new EngineContext(nullptr);
        if (!gCurrentContext) {
            gCurrentContext = made;
        }
        return made;
    }();
    return *process;
}

EngineContext* EngineContext::Find(uint32_t id) {
    if (gCurrentContext && gCurrentContext->id_ == id) {
        return gCurrentContext;
    }
    for (EngineContext* c : Live()) {
        if (c->id_ == id) {
            return c;
        }
    }
    return nullptr;
}

StaticCopy& EngineContext::CopyOf(size_t slot) {
    if (statics_.size() <= slot) {
        statics_.resize(slot + 1);
    }
    if (!statics_[slot]) {
        statics_[slot] = StaticSlots()[slot]->MakeInitial();
    }
    return *statics_[slot];
}

void EngineContext::MakeCurrent(EngineContext& next) {
    EngineContext& previous = CurrentContext();
    if (&previous == &next) {
        return;
    }
    const std::vector<StaticSlot*>& slots = StaticSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        // The variables hold `previous`'s values: they go into its copy, and
        // what the copy held (stale) is then exchanged for `next`'s values.
        slots[i]->Exchange(previous.CopyOf(i));
        slots[i]->Exchange(next.CopyOf(i));
    }
    gCurrentContext = &next;
}

NotificationListBase* EngineContext::NotificationList(uint32_t id) const {
    auto it = notifications_.find(id);
    return it == notifications_.end() ? nullptr : it->second.get();
}

NotificationListBase& EngineContext::AddNotificationList(
    uint32_t id, std::unique_ptr<NotificationListBase> list) {
    auto& slot = notifications_[id];
    slot = std::move(list);
    return *slot;
}

void EngineContext::ForgetNotification(uint32_t id) {
    for (EngineContext* c : Live()) {
        c->notifications_.erase(id);
    }
}

uint32_t EngineContext::NewNotificationId() {
    return ++gLastNotificationId;
}

}  // namespace platform::detail
