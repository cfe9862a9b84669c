#pragma once
// Sends "@drop" with the pointer event when something is dropped on its object.
#include "crosspromotion/framework/NotificationView.h"
#include "platform/ui/PointerEvents.h"

namespace CrossPromotion {

class DropView : public NotificationView<>, public platform::DropHandler {
  public:
    void OnDrop(const platform::PointerEventData& event) override;
};

}  // namespace CrossPromotion
