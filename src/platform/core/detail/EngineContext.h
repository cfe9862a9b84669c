#pragma once
// Internal: what one engine owns that the static facades and handles reach,
// kept together as one explicit context: its weak-reference table, its copies
// of the engine statics, and the listeners of every static notification.
// Exactly one context is current at a time; while no engine exists (or none is
// current) the process's own context is, so objects and notifications made
// outside any engine still work and never reach an engine's.
//
// Contexts are made, switched and destroyed on the game thread. Ids are never
// reused, so a handle or a cached lookup naming a context that is gone reads as
// gone rather than reaching a newer one.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/detail/HandleTable.h"

namespace platform {
class Engine;
}

namespace platform::detail {

class StaticCopy;

// The per-context part of one notification (its listeners).
class NotificationListBase {
  public:
    virtual ~NotificationListBase() = default;
};

class EngineContext {
  public:
    // A context for `owner` (null: the process's own). Not yet current.
    explicit EngineContext(Engine* owner);
    // Must not be current.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    uint32_t Id() const { return id_; }
    // The engine this context belongs to; null for the process's own.
    Engine* Owner() const { return owner_; }
    HandleTable& Handles() { return handles_; }

    // The listeners notification `id` keeps here, or null.
    NotificationListBase* NotificationList(uint32_t id) const;
    NotificationListBase& AddNotificationList(uint32_t id,
                                              std::unique_ptr<NotificationListBase> list);

    // The process's own context, current while no engine is.
    static EngineContext& Process();
    // The live context with `id`, or null.
    static EngineContext* Find(uint32_t id);
    // Makes `next` current: the engine statics' values go into the copy the
    // previous context keeps, and `next`'s copy (its program-start values the
    // first time) into the variables.
    static void MakeCurrent(EngineContext& next);
    // Drops notification `id`'s listeners from every context (it is being destroyed).
    static void ForgetNotification(uint32_t id);
    // A fresh notification id.
    static uint32_t NewNotificationId();

  private:
    StaticCopy& CopyOf(size_t slot);

    uint32_t id_;
    Engine* owner_;
    HandleTable handles_;
    std::vector<std::unique_ptr<StaticCopy>> statics_;
    std::unordered_map<uint32_t, std::unique_ptr<NotificationListBase>> notifications_;
};

extern EngineContext* gCurrentContext;

// The current context.
inline EngineContext& CurrentContext() {
    return gCurrentContext ? *gCurrentContext : EngineContext::Process();
}

}  // namespace platform::detail
