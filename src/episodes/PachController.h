#pragma once
// The pachycephalosaur's knock: when the body named "KnockTrigger" enters the
// volume, the knocker's audio source plays its clip.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class PachController : public platform::Script {
  public:
    // Looked up by the name "PachyKnock" before the first frame.
    platform::Ref<platform::SceneObject> Pach;

    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
