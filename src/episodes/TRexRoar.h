#pragma once
// A trigger volume that makes a T-rex roar at each entry: the head's clip is
// laid over whatever it plays and the animator hears "Roar".
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class TRexRoar : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> head;
    platform::Ref<platform::Animator> anim;

    void OnTriggerEnter(platform::Collider& other) override;
};
