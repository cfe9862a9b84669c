#pragma once
// The scene's other name for a navigation agent that follows `target`
// every frame (see SimpleNavAgent).
#include "vr/SimpleNavAgent.h"

class SampleNavMesh : public SimpleNavAgent {};
