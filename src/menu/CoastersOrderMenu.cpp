/*
 * Passes the catalogue and the button list to the shared ApplyRideOrder helper on enabling; the
 * script keeps no order of its own.
 */
#include "menu/CoastersOrderMenu.h"

#include "menu/detail/RideOrder.h"
#include "platform/core/Registry.h"

namespace zentik {

REGISTER_COMPONENT_AS(zentik::CoastersOrderMenu, "CoastersOrderMenu",
                      field("coastersOrder", &CoastersOrderMenu::coastersOrder),
                      field("allCoastersButton", &CoastersOrderMenu::allCoastersButton));

void CoastersOrderMenu::OnEnable() {
    menu::detail::ApplyRideOrder(*this, coastersOrder, allCoastersButton);
}

}  // namespace zentik
