/*
 * Pointer clicks go through Click(), so one check of activity and interactability guards both ways
 * in; the registration exposes onClick as a field and Click as a method.
 */
#include "platform/ui/Button.h"

#include "platform/core/Registry.h"

namespace platform {

void Button::ReplaceClickListeners(std::function<void()> listener) {
    onClick.RemoveAllListeners();
    onClick.AddListener(std::move(listener));
}

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    Click();
}

REGISTER_COMPONENT(Button, base<Selectable>(), field("onClick", &Button::onClick),
                   method("Click", &Button::Click));

}  // namespace platform
