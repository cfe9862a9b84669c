#pragma once
// The menu button that opens the more-games panel. Hidden from its first
// frame while the remote more-games list is not in force; a check one second
// in and then every two seconds shows it once the list has arrived, and it is
// never hidden again.
#include "platform/core/Script.h"

namespace zentik {

class MoreGamesButton : public platform::Script {
  public:
    // Bound to the button: opens the panel through the first MoreGames of the
    // loaded scenes.
    void OnClick();
    // The repeated check: activates this object when the list is in force.
    void ShowWhenMoreGamesOn();

    void OnStart() override;
};

}  // namespace zentik
