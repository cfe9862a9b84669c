#include "platform/vr_runtime/VRRuntimeComponent.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

// True while the object (or one above it) is being destroyed: the disable
// that precedes destruction is no switch of the player's view.
bool BeingDestroyed(const Component& c) {
    if (c.IsDestroyPending()) {
        return true;
    }
    for (const SceneObject* o = &c.Owner(); o; o = o->Parent()) {
        if (o->IsDestroyPending()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void VRRuntimeComponent::OnEnable() {
    TraceSwitch(true);
}

void VRRuntimeComponent::OnDisable() {
    if (!BeingDestroyed(*this)) {
        TraceSwitch(false);
    }
}

void VRRuntimeComponent::TraceSwitch(bool enabled) const {
    if (Trace::Enabled()) {
        Trace::Emit("vr.component", {{"name", std::string(TypeName())}, {"enabled", enabled}});
    }
}

}  // namespace platform
