#pragma once
// Marks the canvas that shows walking guidance in VR mode; the display-mode
// switch shows it in VR mode only and the head-pitch walking turns it with
// the head.
#include "platform/core/Script.h"

namespace Quillon::VR {

class VR_WalkCanvas : public platform::Script {};

}  // namespace Quillon::VR
