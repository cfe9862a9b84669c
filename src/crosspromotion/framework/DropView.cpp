/*
 * Registers the drop view and turns a drop into one notification carrying a copy of the event.
 */
#include "crosspromotion/framework/DropView.h"

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(DropView, "DropView", base<NotificationView<>>());

void DropView::OnDrop(const platform::PointerEventData& event) {
    Send("@drop", {event});
}

}  // namespace CrossPromotion
