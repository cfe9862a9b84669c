/*
 * Finds menu objects by name on each call and changes their animator or controls. The canvas and
 * back-button helpers only supply a fixed name to the general ones, and a missing object or
 * component is passed over without a message.
 */
#include "menu/detail/MenuControls.h"

#include "platform/animation/Animator.h"
#include "platform/ui/Selectable.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

namespace menu::detail {

void SetTriggerOn(std::string_view objectName, std::string_view trigger) {
    if (SceneObject* object = SceneObject::Find(objectName)) {
        if (auto* animator = object->GetComponent<Animator>()) {
            animator->SetTrigger(trigger);
        }
    }
}

void SetCanvasTrigger(std::string_view trigger) {
    SetTriggerOn("Canvas", trigger);
}

// The two components are looked up independently, so an object with just one of them still works.
void SetControlUsable(SceneObject& object, bool usable) {
    if (auto* selectable = object.GetComponent<Selectable>()) {
        selectable->SetInteractable(usable);
    }
    if (auto* control = object.GetComponent<VR3DMenuButton>()) {
        control->interactable = usable;
    }
}

void SetBackButtonUsable(bool usable) {
    if (SceneObject* back = SceneObject::Find("BackButton")) {
        SetControlUsable(*back, usable);
    }
}

}  // namespace menu::detail
