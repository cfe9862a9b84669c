#pragma once
// The analytics queue. Reporting code never calls the analytics service
// directly: it puts one action here, and the queue sends at most one event
// per frame, in the order reported, once the service is ready. Events
// reported before that wait; if the service never becomes ready they are
// never sent. Game thread only.
#include <deque>
#include <functional>

#include "platform/core/Script.h"

namespace zentik {

class Analytics : public platform::Script {
  public:
    using Action = std::function<void()>;

    // The analytics service may be called.
    static bool AnalyticsReady;
    // Events waiting to be sent, oldest first.
    static std::deque<Action> queue;

    // Appends `action` (one call to the analytics service) to the queue.
    static void Enqueue(Action action);
    // Marks the service ready; called by NimbusBase once it is available.
    static void InitializeNimbus();

    void OnUpdate() override;
};

}  // namespace zentik
