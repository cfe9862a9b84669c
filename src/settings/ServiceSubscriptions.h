#pragma once
// The listeners one script adds to platform service notifications, removed
// together (in its disable step).
//
// A service may be destroyed while a script still holds listeners on it: the
// runner and the tests replace or reset the services, and the scripts of the
// long-lived objects are disabled only afterwards. Each listener therefore
// carries a token that dies with it; once the service (and its notification)
// is gone the token has expired and RemoveAll leaves that service alone
// instead of reaching into freed memory. Add and RemoveAll run on the game
// thread, which is also where services are destroyed.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/services/ServiceEvent.h"

namespace zentik {

class ServiceSubscriptions {
  public:
    ServiceSubscriptions() = default;
    ServiceSubscriptions(const ServiceSubscriptions&) = delete;
    ServiceSubscriptions& operator=(const ServiceSubscriptions&) = delete;
    ~ServiceSubscriptions() { RemoveAll(); }

    // Adds `listener` to `event`; it runs on whatever thread raises the event.
    template <class... A, class F>
    void Add(platform::services::ServiceEvent<A...>& event, F listener) {
        auto token = std::make_shared<char>();
        int id =
            event.Add([token, listener = std::move(listener)](A... args) { listener(args...); });
        entries_.push_back({token, [&event, id] { event.Remove(id); }});
    }

    // Removes every listener added, from the services that still exist.
    void RemoveAll() {
        for (Entry& entry : entries_) {
            if (!entry.alive.expired()) {
                entry.remove();
            }
        }
        entries_.clear();
    }

    bool Empty() const { return entries_.empty(); }

  private:
    struct Entry {
        std::weak_ptr<char> alive;
        std::function<void()> remove;
    };
    std::vector<Entry> entries_;
};

}  // namespace zentik
