/*
 * Turns pointer notifications into one scene event. The handler overrides forward to PointerEnter,
 * PointerExit and Tap, so calls by name take the same path. In VR mode entering starts the shared
 * frame dwell on EventToInvoke and leaving cancels it; a tap invokes the event directly.
 */
#include "vr/VR_InteractiveItem.h"

#include "frame/CUtils.h"
#include "platform/core/Registry.h"
#include "vr/VRProgressBar.h"
#include "vr/detail/FrameDwell.h"

using namespace platform;

namespace Quillon::VR {

REGISTER_COMPONENT_AS(VR_InteractiveItem, "VR_InteractiveItem",
                      field("EventToInvoke", &VR_InteractiveItem::EventToInvoke),
                      method("PointerEnter", &VR_InteractiveItem::PointerEnter),
                      method("PointerExit", &VR_InteractiveItem::PointerExit),
                      method("Tap", &VR_InteractiveItem::Tap),
                      routine("Loading", &VR_InteractiveItem::Loading));

void VR_InteractiveItem::PointerEnter() {
    if (CUtils::IsVR()) {
        StartRoutine(Loading());
    }
}

void VR_InteractiveItem::PointerExit() {
    if (CUtils::IsVR()) {
        // A stopped dwell can no longer clear the shared bar, so leaving clears it here.
        VRProgressBar::SetProgressBar(0.0f);
        StopAllRoutines();
    }
}

void VR_InteractiveItem::Tap() {
    EventToInvoke.Invoke();
}

void VR_InteractiveItem::OnPointerEnter(const PointerEventData&) {
    PointerEnter();
}

void VR_InteractiveItem::OnPointerExit(const PointerEventData&) {
    PointerExit();
}

void VR_InteractiveItem::OnPointerTap(const PointerEventData&) {
    Tap();
}

Routine VR_InteractiveItem::Loading() {
    return vr::detail::FrameDwell(EventToInvoke);
}

}  // namespace Quillon::VR
