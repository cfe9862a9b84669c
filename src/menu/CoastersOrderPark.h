#pragma once
// Orders the park's ride buttons as the remote settings say (the ride order
// of zentik::GameSettings): button i takes the catalogue entry of the i-th
// name, each time the script is enabled or Reposition() is called.
#include <vector>

#include "menu/CoastersOrder.h"
#include "menu/SceneButtonInPark.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace zentik {

class CoastersOrderPark : public platform::Script {
  public:
    // The catalogue.
    platform::Ref<CoastersOrder> coastersOrder;
    // The park's ride buttons, in screen order.
    std::vector<platform::Ref<SceneButtonInPark>> allCoastersButton;

    // Fills the buttons again from the current ride order.
    void Reposition();

    void OnEnable() override;
};

}  // namespace zentik
