/*
 * Registers the notification view with its prefix field, and the button view on top of it.
 */
#include "crosspromotion/framework/NotificationView.h"

#include "crosspromotion/framework/ButtonView.h"
#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(NotificationView<>, "NotificationView",
            field("notification", &NotificationView<>::notification));

// `down`, `over` and `hold` are not registered as fields; OnStart resets them.
CP_REGISTER(ButtonView<>, "ButtonView", base<NotificationView<>>());

}  // namespace CrossPromotion
