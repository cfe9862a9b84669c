#pragma once
// The heavy footsteps of an approaching dinosaur on a camera rig: a fixed
// schedule of 51 one-second rotation shakes of this object about its own x
// axis, counted from the scene's first frame (140 s to 200.5 s, then 408.5 s
// to 443.5 s), each with a footstep impact on this object's audio source
// whose strength grows with the shake.
#include "platform/audio/AudioClip.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"

class ShakeCamera : public platform::Script {
  public:
    // Footstep impacts, lightest to heaviest (there is no second one).
    const platform::AudioClip* impact1 = nullptr;
    const platform::AudioClip* impact3 = nullptr;
    const platform::AudioClip* impact4 = nullptr;
    const platform::AudioClip* impact5 = nullptr;

    // Each resumes on the next frame and plays its clip on this object's
    // source at its volume, cutting off the impact before.
    platform::Routine krokimpact1();  // impact1 at 0.2
    platform::Routine krokimpact3();  // impact3 at 0.4
    platform::Routine krokimpact4();  // impact4 at 0.7
    platform::Routine krokimpact5();  // impact5 at 1.0

    void OnStart() override;

  private:
    platform::Routine Impact(const platform::AudioClip* clip, float volume);

    bool toldNoSource_ = false;
};
