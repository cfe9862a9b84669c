/*
 * Registers the type with SimpleNavAgent as its base, adding nothing else.
 */
#include "vr/SampleNavMesh.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(SampleNavMesh, base<SimpleNavAgent>());
