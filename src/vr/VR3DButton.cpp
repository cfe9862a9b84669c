#include "vr/VR3DButton.h"

#include "frame/CUtils.h"
#include "frame/SceneLoader.h"
#include "platform/animation/Animator.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

using namespace platform;

REGISTER_SCRIPT(VR3DButton, field("triggerName", &VR3DButton::triggerName),
                method("OnVR", &VR3DButton::OnVR), method("On3D", &VR3DButton::On3D));

void VR3DButton::OnVR() {
    Choose(true);
}

void VR3DButton::On3D() {
    Choose(false);
}

void VR3DButton::Choose(bool vr) {
    CUtils::SetIsVR(vr);
    // The older scene scripts read "VRMode"; storing it here, and only here,
    // keeps them in the mode the player chose.
    PreferenceStore::Current().SetInt("VRMode", vr ? 1 : 0);
    SceneLoader::Load();
    if (SceneObject* canvas = SceneObject::Find("Canvas")) {
        if (auto* animator = canvas->GetComponent<Animator>()) {
            animator->SetTrigger(triggerName);
        }
    }
}
