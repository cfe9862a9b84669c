#pragma once
// A notification that a platform service raises, possibly on its own worker
// thread, and that game code listens to.
//
// Guarantees: Add, Remove and Raise may be called from any thread. Listeners
// run on the raising thread, in the order added. Once Remove(id) has returned
// the listener is not running and will not be called again, so a script may
// unregister in its disable step and then die; for that, Remove waits for a
// Raise in progress on another thread. A listener may add or remove listeners
// (itself included) while it runs. Listeners must not wait for the game thread:
// their job is to hand work over to it.
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::services {

template <typename... Args>
class ServiceEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Adds `listener`; returns the id that Remove takes.
    int Add(Listener listener) {
        std::lock_guard lock(mutex_);
        int id = ++lastId_;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }

    // Removes the listener `id`; an unknown id is ignored.
    void Remove(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }

    // Calls every listener with `args`.
    void Raise(Args... args) {
        std::lock_guard lock(mutex_);
        std::vector<int> ids;
        for (const Entry& entry : listeners_) {
            ids.push_back(entry.id);
        }
        for (int id : ids) {
            auto entry = std::find_if(listeners_.begin(), listeners_.end(),
                                      [id](const Entry& e) { return e.id == id; });
            if (entry == listeners_.end()) {
                continue;  // removed by an earlier listener of this raise
            }
            std::shared_ptr<Listener> listener = entry->listener;
            (*listener)(args...);
        }
    }

    // Number of listeners now.
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> listener;
    };
    // Recursive so that a listener may add or remove listeners of the event
    // that is calling it; holding it across the calls is what lets Remove
    // wait for a raise running on another thread.
    mutable std::recursive_mutex mutex_;
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace platform::services
