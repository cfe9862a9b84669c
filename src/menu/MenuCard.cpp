// Handlers of one click run in the order of the object's components, and the
// card is added after the card's own button and dwell control: by the time
// it runs they have done nothing (the card was not usable), so firing here
// never fires twice.
#include "menu/MenuCard.h"

#include "frame/CUtils.h"
#include "menu/ScrollViewControll.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

REGISTER_SCRIPT(MenuCard, field("index", &MenuCard::index), field("chooser", &MenuCard::chooser));

void MenuCard::OnPointerClick(const PointerEventData&) {
    auto* control = Owner().GetComponent<VR3DMenuButton>();
    if (!chooser || !control || control->interactable) {
        return;
    }
    chooser->Pick(index);
    if (!control->interactable || CUtils::IsVR()) {
        return;
    }
    if (auto* button = Owner().GetComponent<Button>()) {
        button->Click();
    }
    control->OnClick.Invoke();
}
