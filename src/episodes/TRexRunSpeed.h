#pragma once
// Keeps the running T-rex's legs in step with its path: while its animator
// stands in a state tagged "Run" the animation plays at a tenth of the path
// follower's speed toward its current waypoint, otherwise at normal speed.
#include "platform/animation/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "paths/MovePlayerWithWaitTime.h"

class TRexRunSpeed : public platform::Script {
  public:
    platform::Ref<MovePlayerWithWaitTime> mov;
    platform::Ref<platform::Animator> anim;

    void OnUpdate() override;
};
