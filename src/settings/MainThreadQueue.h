#pragma once
// The hand-over from platform worker threads to the game thread. Callbacks of
// the remote configuration and advertising services arrive on a worker; they
// only Enqueue an action here, and the live queue runs at most one queued
// action per frame, oldest first, on the game thread.
#include <deque>
#include <functional>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace zentik {

class MainThreadQueue : public platform::Script {
  public:
    using Action = std::function<void()>;

    // The live queue object; empty until the first one is created.
    static platform::Ref<MainThreadQueue> instance;

    // Appends `action` to the live queue. Safe from any thread. With no live
    // queue the action is dropped (and never run).
    static void Enqueue(Action action);

    // Actions waiting in the live queue; any thread.
    static size_t PendingCount();

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    // Guarded by the queue lock (see the .cpp); only the live object's is used.
    std::deque<Action> queue;
};

}  // namespace zentik
