#include "platform/vr_runtime/VRSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

// The device switch lives with the engine so that every run starts without a
// device; the pending load is applied by the system at the input stage.
class VRDeviceSystem final : public EngineSystem {
  public:
    int Order() const override { return -100; }
    void Input() override {
        if (pending) {
            pending = false;
            loaded = requested;
        }
    }
    std::string loaded;
    std::string requested;
    bool pending = false;
    bool enabled = false;
};

VRDeviceSystem& Device() {
    return Engine::Current().System<VRDeviceSystem>();
}

}  // namespace

void VRSettings::LoadDeviceByName(std::string_view name) {
    VRDeviceSystem& d = Device();
    d.requested = std::string(name);
    d.pending = true;
    if (Trace::Enabled()) {
        Trace::Emit("vr.device", {{"name", std::string(name)}});
    }
}

const std::string& VRSettings::LoadedDeviceName() {
    return Device().loaded;
}

bool VRSettings::Enabled() {
    return Device().enabled;
}

void VRSettings::SetEnabled(bool enabled) {
    VRDeviceSystem& d = Device();
    if (d.enabled == enabled) {
        return;
    }
    d.enabled = enabled;
    if (Trace::Enabled()) {
        Trace::Emit("vr.enabled", {{"value", enabled}});
    }
}

bool VRSettings::IsVRActive() {
    return !Device().loaded.empty() && Device().enabled;
}

}  // namespace platform
