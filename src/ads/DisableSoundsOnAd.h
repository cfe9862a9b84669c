#pragma once
// Silences the game while a full-screen advertisement is open: every active
// audio source goes to volume 0 when an interstitial or a rewarded video
// opens, and every source active then goes to full volume when it closes.
// The service's notifications arrive on a worker thread; the work is done on
// the game thread, through MainThreadQueue.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "settings/ServiceSubscriptions.h"

class DisableSoundsOnAd : public platform::Script {
  public:
    // The audio sources found at the last mute.
    std::vector<platform::Ref<platform::AudioSource>> sources;

    // Sets every active audio source's volume to 0 and keeps them in `sources`.
    void Mute();
    // Sets every active audio source's volume to 1, whatever it was before.
    void Unmute();

    void OnEnable() override;
    void OnDisable() override;

  private:
    static void UnmuteAll();
    zentik::ServiceSubscriptions subscriptions_;
};
