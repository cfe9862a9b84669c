#pragma once
// Orders the menu's ride buttons as the remote settings say (the ride order
// of zentik::GameSettings): button i takes the catalogue entry of the i-th
// name each time the script is enabled, so a new order shows at the next
// visit of the menu.
#include <vector>

#include "menu/CoastersOrder.h"
#include "menu/SceneButtonInMenu.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace zentik {

class CoastersOrderMenu : public platform::Script {
  public:
    // The catalogue.
    platform::Ref<CoastersOrder> coastersOrder;
    // The menu's ride buttons, in screen order.
    std::vector<platform::Ref<SceneButtonInMenu>> allCoastersButton;

    void OnEnable() override;
};

}  // namespace zentik
