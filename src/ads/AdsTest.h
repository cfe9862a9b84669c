#pragma once
// A diagnostics button: switches the mediation service's adapter debug
// output on and has it check its integration (the findings go to the log).
#include "platform/core/Script.h"

class AdsTest : public platform::Script {
  public:
    void OnClick();
};
