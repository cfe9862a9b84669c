#pragma once
// The splash scene's script: brings up the menu 3 s after start.
#include "platform/core/Script.h"

class Splash : public platform::Script {
  public:
    void OnStart() override;
};
