/*
 * Calls the method an animation event names on one object's scripts, and reports a call that
 * throws or a name nothing answers to in the log.
 */
#include "platform/animation/detail/EventFiring.h"

#include "platform/core/Log.h"
#include "platform/core/NamedCall.h"
#include "platform/core/SceneObject.h"

namespace platform::detail {

void CallEventMethod(SceneObject& object, const AnimationEvent& event, std::string_view source) {
    std::string error;
    const bool found = ForEachNamedCall(
        object, {event.method, NamedKinds::Method, {}, true},
        [&](const BoundCall& call) {
            // Caught inside the callback, so one failing script does not keep the others from
            // being called.
            try {
                call.InvokeLogged(event.arg);
            } catch (const std::exception& e) {
                Log::Error("event \"" + event.method + "\" of " + std::string(source) + " on " +
                           object.Path() + " failed: " + e.what());
            }
        },
        error);
    if (!found) {
        Log::Error(std::string(source) + " event at " + std::to_string(event.time) +
                   " s: " + error);
    }
}

}  // namespace platform::detail
