#include "settings/Analytics.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

namespace zentik {

namespace {
// The frame that last sent an event: the queue is static, so a second
// Analytics object must not send a second event in the same frame.
long gLastSentFrame = -1;
}  // namespace

bool Analytics::AnalyticsReady = false;
std::deque<Analytics::Action> Analytics::queue;

REGISTER_COMPONENT_AS(zentik::Analytics, "Analytics");
REGISTER_ENGINE_STATICS(Analytics::AnalyticsReady, Analytics::queue, gLastSentFrame);

void Analytics::Enqueue(Action action) {
    queue.push_back(std::move(action));
}

void Analytics::InitializeNimbus() {
    AnalyticsReady = true;
}

void Analytics::OnUpdate() {
    if (!AnalyticsReady || queue.empty() || gLastSentFrame == Time::FrameCount()) {
        return;
    }
    gLastSentFrame = Time::FrameCount();
    Action next = std::move(queue.front());
    queue.pop_front();
    try {
        next();
    } catch (const std::exception& e) {
        Log::Error(std::string("Analytics: sending an event failed: ") + e.what());
    }
}

}  // namespace zentik
