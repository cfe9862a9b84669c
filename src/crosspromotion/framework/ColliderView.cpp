/*
 * Registers the collider view with its three contact flags, and the trigger and collision views on
 * top of it, which add no fields of their own and name it as their base.
 */
#include "crosspromotion/framework/ColliderView.h"

#include "crosspromotion/framework/CollisionView.h"
#include "crosspromotion/framework/TriggerView.h"
#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(ColliderView<>, "ColliderView", base<NotificationView<>>(),
            field("enter", &ColliderView<>::enter), field("exit", &ColliderView<>::exit),
            field("stay", &ColliderView<>::stay));
CP_REGISTER(TriggerView<>, "TriggerView", base<ColliderView<>>());
CP_REGISTER(CollisionView<>, "CollisionView", base<ColliderView<>>());

}  // namespace CrossPromotion
