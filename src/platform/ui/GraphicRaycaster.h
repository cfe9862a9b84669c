#pragma once
// Lets pointers find the graphics of the canvas on its object (and of the
// canvases below it). A disabled raycaster leaves the canvas visible but deaf
// to the pointer.
#include "platform/core/Component.h"

namespace platform {

class GraphicRaycaster : public Component {};

}  // namespace platform
