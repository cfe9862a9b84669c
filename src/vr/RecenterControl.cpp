/*
 * Exposes Recenter by name to scene controls and forwards it to VRInput.
 */
#include "vr/RecenterControl.h"

#include "platform/core/Registry.h"
#include "platform/vr_runtime/VRInput.h"

REGISTER_SCRIPT(RecenterControl, method("Recenter", &RecenterControl::Recenter));

void RecenterControl::Recenter() {
    platform::VRInput::Recenter();
}
