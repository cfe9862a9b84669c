#pragma once
// A menu control that recenters the VR view: the head's present direction
// becomes forward (VRInput::Recenter), as holding the viewer's button does.
#include "platform/core/Script.h"

class RecenterControl : public platform::Script {
  public:
    // Bound to the control.
    void Recenter();
};
