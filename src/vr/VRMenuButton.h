#pragma once
// A control's way back to the menu.
#include "platform/core/Script.h"

class VRMenuButton : public platform::Script {
  public:
    // Loads "Menu" through the scene loader, without delay.
    void ExitToMenu();
};
