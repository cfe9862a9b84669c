#pragma once
// The phone VR runtime's device switch. Loading a device is asked now and
// takes effect at the start of the next frame's input stage, as a phone's
// runtime needs a frame to bring the device up; until then LoadedDeviceName()
// still names the old device.
#include <string>
#include <string_view>

namespace platform {

class VRSettings {
  public:
    // Asks for the device `name` ("cardboard", or "" for none). Traced as
    // `vr.device` {name}.
    static void LoadDeviceByName(std::string_view name);
    // The device now loaded ("" for none).
    static const std::string& LoadedDeviceName();
    // Whether the loaded device renders (VR mode needs a device and this flag).
    static bool Enabled();
    static void SetEnabled(bool enabled);
    // True when a device other than "" is loaded and enabled.
    static bool IsVRActive();
};

}  // namespace platform
