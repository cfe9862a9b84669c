#pragma once
// On a ride object: the boxes "OpenRaptorBox" and "OpenTrexBox" along the
// track open the raptor's and the T-rex's caves of the terrain "TerenZoox".
#include "platform/core/Script.h"

class RollerV4Triggers : public platform::Script {
  public:
    void OnTriggerEnter(platform::Collider& other) override;
};
