#include "platform/animation/detail/EventFiring.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

namespace platform::detail {

void CallEventMethod(SceneObject& object, const AnimationEvent& event, std::string_view source) {
    bool found = false;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* script = dynamic_cast<Script*>(object.ComponentAt(i));
        if (!script || script->IsDestroyPending()) {
            continue;
        }
        const TypeInfo* type = Registry::Find(typeid(*script));
        if (!type || !type->FindMethod(event.method)) {
            continue;
        }
        found = true;
        try {
            script->CallMethod(event.method, event.arg);
        } catch (const std::exception& e) {
            Log::Error("event \"" + event.method + "\" of " + std::string(source) + " on " +
                       object.Path() + " failed: " + e.what());
        }
    }
    if (!found) {
        Log::Error(std::string(source) + " event at " + std::to_string(event.time) +
                   " s: no script of " + object.Path() + " has a method named \"" + event.method +
                   "\"");
    }
}

}  // namespace platform::detail
