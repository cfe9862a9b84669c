#pragma once
// Static notifications (`OnFinishedCameraSetup`, `OnFetchComplete`, ...): a
// list of listeners raised on the game thread. Listeners may subscribe or
// unsubscribe while the notification is being raised: one added then is first
// called on the next raise, one removed then is not called again. A listener
// tied to an owner is dropped once the owner is destroyed.
//
// The listeners belong to the engine that is current when they subscribe, and
// a raise reaches the current engine's: every engine starts with none, so runs
// and tests never share listeners, and two engines in one process never reach
// each other's.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/detail/EngineContext.h"

namespace platform {

template <class... Args>
class Notification {
  public:
    using Listener = std::function<void(Args...)>;

    Notification() : id_(detail::EngineContext::NewNotificationId()) {}
    ~Notification() { detail::EngineContext::ForgetNotification(id_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Adds a listener that lives until Unsubscribe or until `owner` is destroyed
    // (null: until Unsubscribe). Returns a token for Unsubscribe.
    int Subscribe(const Object* owner, Listener listener) {
        Listeners& l = Here();
        Entry e;
        e.token = ++l.lastToken;
        e.hasOwner = owner != nullptr;
        if (owner) {
            e.owner = Ref<Object>(const_cast<Object*>(owner));
        }
        e.listener = std::move(listener);
        l.entries.push_back(std::move(e));
        return l.lastToken;
    }
    int Subscribe(Listener listener) { return Subscribe(nullptr, std::move(listener)); }

    void Unsubscribe(int token) {
        Listeners& l = Here();
        for (auto& e : l.entries) {
            if (e.token == token) {
                l.Drop(e);
            }
        }
        l.Compact();
    }
    // Removes every listener that `owner` subscribed.
    void UnsubscribeAll(const Object* owner) {
        Listeners& l = Here();
        for (auto& e : l.entries) {
            if (e.hasOwner && e.owner.Get() == owner) {
                l.Drop(e);
            }
        }
        l.Compact();
    }

    // Calls every listener, in subscription order.
    void Raise(Args... args) {
        Listeners& l = Here();
        ++l.depth;
        const size_t count = l.entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (l.entries[i].token == 0) {
                continue;
            }
            if (l.entries[i].hasOwner && !l.entries[i].owner) {
                l.Drop(l.entries[i]);
                continue;
            }
            // Copy: the listener may unsubscribe itself (or others) while running,
            // and new subscriptions may move the vector.
            Listener listener = l.entries[i].listener;
            listener(args...);
        }
        --l.depth;
        l.Compact();
    }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& e : Here().entries) {
            if (e.token != 0 && (!e.hasOwner || e.owner)) {
                ++n;
            }
        }
        return n;
    }
    // Removes every listener of the current engine.
    void Clear() {
        Listeners& l = Here();
        for (auto& e : l.entries) {
            l.Drop(e);
        }
        l.Compact();
    }

  private:
    struct Entry {
        int token = 0;
        bool hasOwner = false;
        Ref<Object> owner;
        Listener listener;
    };
    struct Listeners final : detail::NotificationListBase {
        std::vector<Entry> entries;
        int lastToken = 0;
        int depth = 0;
        bool dirty = false;

        void Drop(Entry& e) {
            e.token = 0;
            dirty = true;
        }
        void Compact() {
            if (depth > 0 || !dirty) {
                return;
            }
            std::erase_if(entries, [](const Entry& e) { return e.token == 0; });
            dirty = false;
        }
    };

    // The current engine's listeners (made on first use). The last answer is
    // kept: context ids are never reused, so it is right while the id matches.
    Listeners& Here() const {
        detail::EngineContext& c = detail::CurrentContext();
        if (c.Id() != cachedContext_) {
            detail::NotificationListBase* list = c.NotificationList(id_);
            if (!list) {
                list = &c.AddNotificationList(id_, std::make_unique<Listeners>());
            }
            cached_ = static_cast<Listeners*>(list);
            cachedContext_ = c.Id();
        }
        return *cached_;
    }

    uint32_t id_;
    mutable uint32_t cachedContext_ = 0;
    mutable Listeners* cached_ = nullptr;
};

}  // namespace platform
