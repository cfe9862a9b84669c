// What this file must guarantee:
// - Enqueue may run on any thread at any time, also while the game thread
//   takes an action or while the live queue object is being destroyed;
// - the game thread runs at most one action per frame, in the order enqueued,
//   and never while holding the lock, so an action may itself Enqueue;
// - no thread ever touches a destroyed queue object.
// How: one lock guards both the pointer to the live object and its queue.
// Worker threads never read `instance` (a Ref resolves through the engine's
// handle table, which belongs to the game thread); they only read the guarded
// pointer, which the game thread clears under the lock when the object dies.
#include "settings/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

namespace zentik {

namespace {
std::mutex gLock;
MainThreadQueue* gLive = nullptr;  // guarded by gLock
}  // namespace

Ref<MainThreadQueue> MainThreadQueue::instance;

REGISTER_COMPONENT_AS(zentik::MainThreadQueue, "MainThreadQueue");
REGISTER_ENGINE_STATICS(MainThreadQueue::instance);
REGISTER_GUARDED_ENGINE_STATICS(gLock, gLive);

void MainThreadQueue::OnCreate() {
    if (instance) {
        SceneObject::Destroy(&Owner());
        return;
    }
    instance = this;
    Owner().KeepAcrossLoads();
    // The queue exists from creation on, not only from the first frame: a
    // service may answer between the two, and its answer must not be lost.
    std::lock_guard lock(gLock);
    gLive = this;
}

void MainThreadQueue::OnDestroy() {
    std::deque<Action> dropped;
    std::lock_guard lock(gLock);
    if (gLive == this) {
        gLive = nullptr;
        dropped.swap(queue);
    }
}

void MainThreadQueue::Enqueue(Action action) {
    std::lock_guard lock(gLock);
    if (gLive) {
        gLive->queue.push_back(std::move(action));
    }
}

size_t MainThreadQueue::PendingCount() {
    std::lock_guard lock(gLock);
    return gLive ? gLive->queue.size() : 0;
}

void MainThreadQueue::OnUpdate() {
    Action next;
    {
        std::lock_guard lock(gLock);
        if (gLive != this || queue.empty()) {
            return;
        }
        next = std::move(queue.front());
        queue.pop_front();
    }
    try {
        next();
    } catch (const std::exception& e) {
        Log::Error(std::string("MainThreadQueue: a queued action failed: ") + e.what());
    }
}

}  // namespace zentik
