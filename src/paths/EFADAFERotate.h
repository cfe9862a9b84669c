#pragma once
// Spins its object once a second about its own z axis, for ever.
#include "platform/core/Script.h"

class EFADAFERotate : public platform::Script {
  public:
    // Starts the endless spin (a looping one-second full turn).
    void OnStart() override;
};
