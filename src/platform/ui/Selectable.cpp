/*
 * Holds a control's own interactable flag and combines it with the canvas groups' say. Changes of
 * the flag are traced; the combined answer is worked out afresh at each call, so nothing here has
 * to be updated when a group changes.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

void Selectable::SetInteractable(bool interactable) {
    if (interactable == interactable_) {
        return;
    }
    interactable_ = interactable;
    detail::TraceUI("ui.interactable", *this, interactable_);
}

bool Selectable::IsInteractable() const {
    // With the own flag off, the groups are not asked at all.
    return interactable_ && CanvasGroup::AllowInteraction(Owner());
}

template <>
struct detail::UIFields<Selectable> {
    static constexpr auto interactable = &Selectable::interactable_;
};

REGISTER_COMPONENT(Selectable, field("interactable", detail::UIFields<Selectable>::interactable),
                   field("normalColor", &Selectable::normalColor),
                   field("highlightedColor", &Selectable::highlightedColor),
                   field("pressedColor", &Selectable::pressedColor),
                   field("disabledColor", &Selectable::disabledColor));

}  // namespace platform
