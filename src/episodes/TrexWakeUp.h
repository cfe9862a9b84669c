#pragma once
// A trigger volume on the route that wakes the sleeping T-rex: the first body
// to enter sets the T-rex off along its path at once, and a timed sequence
// makes it roar (4.9 s), scares the flying reptiles off (5.4 s) and starts its
// running sound (8.9 s), when the volume removes itself. A body entering again
// before then starts a second sequence, which ends with the volume.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class TrexWakeUp : public platform::Script {
  public:
    const platform::AudioClip* soundRoar = nullptr;
    // Played in a loop once the T-rex runs.
    const platform::AudioClip* soundRun = nullptr;
    // The T-rex: an animator, an audio source and a MovePlayerWithWaitTime.
    platform::Ref<platform::SceneObject> obj;
    // Each with a MovePlayerWithWaitTime, an animator and an audio source.
    std::vector<platform::Ref<platform::SceneObject>> pteros;

    void OnTriggerEnter(platform::Collider& other) override;

    // The wake-up sequence; times in seconds of scaled game time.
    platform::Routine WakeUp();
};
