#pragma once
// The T-rex's footfalls, bound in the scene to its walk: each foot lays its
// source's clip over whatever that source plays.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class TrexStomps : public platform::Script {
  public:
    platform::Ref<platform::AudioSource> left;
    platform::Ref<platform::AudioSource> right;

    void RightStomp();
    void LeftStomp();
};
