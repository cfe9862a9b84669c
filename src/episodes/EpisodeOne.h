#pragma once
// The directed story episode: twelve independent timed actions counted from
// the scene's first frame (sounds at the gate, the T-rex and a monster, areas
// switched on and off, the curtain falling at 443 s) and, at 445 s, the load
// of "RevardedVideo". No action waits for another; leaving the scene early
// cancels everything still waiting.
#include "episodes/detail/MissingPlaces.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class EpisodeOne : public platform::Script {
  public:
    // The gate; its audio source holds the clip GateOpen plays.
    platform::Ref<platform::SceneObject> GatePos;
    // Where every T-rex sound comes from (one source, each sound cuts the last).
    platform::Ref<platform::SceneObject> TRexPos;
    // The curtain: an object whose script has a tween handler fadeIN(0..1).
    platform::Ref<platform::SceneObject> Fade;
    platform::Ref<platform::SceneObject> MonsterSoundPos;
    // Areas: the first is switched off, the second on and later off, the
    // third on.
    platform::Ref<platform::SceneObject> Obszar1;
    platform::Ref<platform::SceneObject> Obszar2;
    platform::Ref<platform::SceneObject> Obszar3;
    const platform::AudioClip* TrexRoarClip = nullptr;
    const platform::AudioClip* TrexW8Clip = nullptr;
    const platform::AudioClip* TrexWeakRoarClip = nullptr;
    const platform::AudioClip* Monster = nullptr;

    // Each waits its time (seconds of scaled game time from the first frame)
    // and does one thing.
    platform::Routine GateOpen();        // 5.75: the gate's own clip
    platform::Routine TrexW8();          // 400: the T-rex waits
    platform::Routine TrexRaors();       // 404.5: full roar
    platform::Routine TrexRoarsWeak();   // 422.5: weak roar
    platform::Routine TrexRoarsWeak1();  // 440: weak roar
    platform::Routine Kurtyna();         // 443: the curtain falls over 2 s
    platform::Routine Menu();            // 445: loads "RevardedVideo"
    platform::Routine MonsterSound();    // 401: the monster
    platform::Routine WylaczJedynke();   // 130: first area off
    platform::Routine WlaczDwa();        // 70: second area on
    platform::Routine WylaczDwa();       // 400: second area off
    platform::Routine WlaczTrzy();       // 315: third area on

    void OnStart() override;

  private:
    void PlayOnTRex(const platform::AudioClip* clip);
    void SetArea(const platform::Ref<platform::SceneObject>& area, const char* field, bool on);

    episodes::detail::MissingPlaces places_{"EpisodeOne"};
};
