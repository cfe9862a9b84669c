#pragma once
// Static notifications (`OnFinishedCameraSetup`, `OnFetchComplete`, ...): a
// list of listeners raised on the game thread. Listeners may subscribe or
// unsubscribe while the notification is being raised: one added then is first
// called on the next raise, one removed then is not called again. A listener
// tied to an owner is dropped once the owner is destroyed. Every notification
// is emptied when a new Engine starts, so runs and tests never share listeners.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

namespace detail {
// Registers `clear` to run on `self` whenever an Engine is made.
void RegisterEngineReset(void* self, void (*clear)(void*));
void UnregisterEngineReset(void* self);
}  // namespace detail

template <class... Args>
class Notification {
  public:
    using Listener = std::function<void(Args...)>;

    Notification() {
        detail::RegisterEngineReset(this, [](void* p) { static_cast<Notification*>(p)->Clear(); });
    }
    ~Notification() { detail::UnregisterEngineReset(this); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Adds a listener that lives until Unsubscribe or until `owner` is destroyed
    // (null: until Unsubscribe). Returns a token for Unsubscribe.
    int Subscribe(const Object* owner, Listener listener) {
        Entry e;
        e.token = ++lastToken_;
        e.hasOwner = owner != nullptr;
        if (owner) {
            e.owner = Ref<Object>(const_cast<Object*>(owner));
        }
        e.listener = std::move(listener);
        entries_.push_back(std::move(e));
        return lastToken_;
    }
    int Subscribe(Listener listener) { return Subscribe(nullptr, std::move(listener)); }

    void Unsubscribe(int token) {
        for (auto& e : entries_) {
            if (e.token == token) {
                Drop(e);
            }
        }
        Compact();
    }
    // Removes every listener that `owner` subscribed.
    void UnsubscribeAll(const Object* owner) {
        for (auto& e : entries_) {
            if (e.hasOwner && e.owner.Get() == owner) {
                Drop(e);
            }
        }
        Compact();
    }

    // Calls every listener, in subscription order.
    void Raise(Args... args) {
        ++depth_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].token == 0) {
                continue;
            }
            if (entries_[i].hasOwner && !entries_[i].owner) {
                Drop(entries_[i]);
                continue;
            }
            // Copy: the listener may unsubscribe itself (or others) while running,
            // and new subscriptions may move the vector.
            Listener l = entries_[i].listener;
            l(args...);
        }
        --depth_;
        Compact();
    }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& e : entries_) {
            if (e.token != 0 && (!e.hasOwner || e.owner)) {
                ++n;
            }
        }
        return n;
    }
    void Clear() {
        for (auto& e : entries_) {
            Drop(e);
        }
        Compact();
    }

  private:
    struct Entry {
        int token = 0;
        bool hasOwner = false;
        Ref<Object> owner;
        Listener listener;
    };
    void Drop(Entry& e) {
        e.token = 0;
        dirty_ = true;
    }
    void Compact() {
        if (depth_ > 0 || !dirty_) {
            return;
        }
        std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    int lastToken_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace platform
