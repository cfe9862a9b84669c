/*
 * Registers the marker component, which has no behaviour of its own.
 */
#include "vr/VR_WalkCanvas.h"

#include "platform/core/Registry.h"

REGISTER_COMPONENT_AS(Quillon::VR::VR_WalkCanvas, "VR_WalkCanvas");
