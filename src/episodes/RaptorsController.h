#pragma once
// The raptors' ambush: when the body named "TreeTrigger" enters the volume the
// third raptor speeds up and jumps (1.4 s), then the tree falls and the pack
// sets off after the ride (4 s). Other bodies change nothing.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class RaptorsController : public platform::Script {
  public:
    // Looked up by name before the first frame ("Raptor1", "Raptor2",
    // "Raptor3", "bananatree1Animated"); each raptor has a WalkForward.
    platform::Ref<platform::SceneObject> Raptor1;
    platform::Ref<platform::SceneObject> Raptor2;
    platform::Ref<platform::SceneObject> Raptor3;
    platform::Ref<platform::SceneObject> Tree;

    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Seconds of scaled game time after the entry.
    platform::Routine TreeFall();
    platform::Routine RaptorJump();
};
