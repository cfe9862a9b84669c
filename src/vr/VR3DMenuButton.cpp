// The dwell is one routine per enable that is paused when the gaze leaves
// and resumed when it returns, so the count goes on from where it stood; a
// fired (ended) routine is never replaced until the next enable.
#include "vr/VR3DMenuButton.h"

#include "frame/CUtils.h"
#include "platform/core/Registry.h"
#include "vr/VRProgressBar.h"
#include "vr/detail/FrameDwell.h"

using namespace platform;

REGISTER_SCRIPT(VR3DMenuButton, field("interactable", &VR3DMenuButton::interactable),
                field("OnClick", &VR3DMenuButton::OnClick),
                routine("Loading", &VR3DMenuButton::Loading));

void VR3DMenuButton::OnEnable() {
    StopRoutine(loadingCor);
    loadingCor = {};
    unstarted_ = Loading();
}

void VR3DMenuButton::OnDisable() {
    StopRoutine(loadingCor);
    loadingCor = {};
    unstarted_ = {};
}

void VR3DMenuButton::OnPointerEnter(const PointerEventData&) {
    if (!interactable || !CUtils::IsVR()) {
        return;
    }
    if (unstarted_) {
        loadingCor = StartRoutine(std::move(unstarted_));
        unstarted_ = {};
    } else {
        ResumeRoutine(loadingCor);
    }
}

void VR3DMenuButton::OnPointerExit(const PointerEventData&) {
    if (!interactable || !CUtils::IsVR()) {
        return;
    }
    PauseRoutine(loadingCor);
    VRProgressBar::SetProgressBar(0.0f);
}

void VR3DMenuButton::OnPointerClick(const PointerEventData&) {
    if (interactable && !CUtils::IsVR()) {
        OnClick.Invoke();
    }
}

Routine VR3DMenuButton::Loading() {
    return vr::detail::FrameDwell(OnClick);
}
