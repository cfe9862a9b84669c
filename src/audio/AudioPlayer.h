#pragma once
// The receiver of the animation events of the clips playing on its object:
// each event sounds a voice of the scene's voice schedule (PlaySound), at
// the schedule's places or, for the triceratops mother, on this object's
// own audio source. Without a voice schedule in the scene the events are
// silent and the log says so once.
#include "episodes/PlaySound.h"
#include "platform/core/Script.h"
#include "platform/core/WarningOnce.h"

class AudioPlayer : public platform::Script {
  public:
    // The schedule's knock on both knock places.
    void PlayPachy();
    // The schedule's second flyer call.
    void Tropognatus2();
    // The gate's own sound.
    void Gate();
    // The schedule's clip TricesMatka1 on this object's audio source.
    void TricesMatkav1();
    // The schedule's clip TricesMatka2 on this object's audio source.
    void TricesMatkav2();
    // The schedule's second brachiosaurus call on its two places.
    void Brachio2();

  private:
    // The scene's voice schedule, or null (said once).
    PlaySound* Voices();
    void PlayOwn(const platform::AudioClip* clip);
    platform::WarningOnce told_;
};
