/*
 * Fills the park's buttons through the same ApplyRideOrder helper as the menu's script. Enabling
 * goes through the registered Reposition method, so a change there affects both ways in.
 */
#include "menu/CoastersOrderPark.h"

#include "menu/detail/RideOrder.h"
#include "platform/core/Registry.h"

namespace zentik {

REGISTER_COMPONENT_AS(zentik::CoastersOrderPark, "CoastersOrderPark",
                      field("coastersOrder", &CoastersOrderPark::coastersOrder),
                      field("allCoastersButton", &CoastersOrderPark::allCoastersButton),
                      method("Reposition", &CoastersOrderPark::Reposition));

void CoastersOrderPark::OnEnable() {
    Reposition();
}

void CoastersOrderPark::Reposition() {
    menu::detail::ApplyRideOrder(*this, coastersOrder, allCoastersButton);
}

}  // namespace zentik
