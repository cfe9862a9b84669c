#pragma once
// Gives an animated model its skeleton: an object with an Animator and a
// MeshRenderer naming a model with pivots ("models/Trex") gets one child
// object per pivot, nested as the pivots are, each drawing its piece of the
// model ("models/Trex#jawL") in the renderer's material and layer, while the
// renderer itself keeps the parts on no pivot ("models/Trex#root"). The
// animator's states then pose the pivots (PosePlayer). A model without
// pivots, or an object without a model, is left as it is.
//
// The pieces follow the renderer's enabled flag. A copy of an object whose
// skeleton was made (a clone) finds the pivot objects already there and
// poses those.
#include "platform/animation/Animator.h"

namespace platform {

class ModelSkeleton {
  public:
    // Makes `animator`'s skeleton if its object draws a model with pivots.
    // Game thread, during the animation step.
    static void Build(Animator& animator);
};

}  // namespace platform
