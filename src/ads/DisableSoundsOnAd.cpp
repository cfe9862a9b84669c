#include "ads/DisableSoundsOnAd.h"

#include "platform/core/Registry.h"
#include "platform/services/Services.h"
#include "settings/MainThreadQueue.h"

using namespace platform;
using platform::services::Services;
using zentik::MainThreadQueue;

REGISTER_SCRIPT(DisableSoundsOnAd, method("Mute", &DisableSoundsOnAd::Mute),
                method("Unmute", &DisableSoundsOnAd::Unmute));

void DisableSoundsOnAd::OnEnable() {
    auto& ads = Services::Advertising();
    Ref<DisableSoundsOnAd> self(this);
    // Worker thread: the listeners only hand the work to the game thread.
    auto mute = [self] {
        MainThreadQueue::Enqueue([self] {
            if (DisableSoundsOnAd* muter = self.Get()) {
                muter->Mute();
            }
        });
    };
    // The unmute needs no muter: if this object is gone by the time the
    // advertisement closes (its scene was left meanwhile), the game's sound
    // must still come back.
    auto unmute = [] { MainThreadQueue::Enqueue([] { UnmuteAll(); }); };
    subscriptions_.Add(ads.InterstitialOpened, mute);
    subscriptions_.Add(ads.RewardedVideoOpened, mute);
    subscriptions_.Add(ads.InterstitialClosed, unmute);
    subscriptions_.Add(ads.RewardedVideoClosed, unmute);
}

void DisableSoundsOnAd::OnDisable() {
    subscriptions_.RemoveAll();
}

void DisableSoundsOnAd::Mute() {
    sources.clear();
    for (AudioSource* source : AudioSource::AllActive()) {
        sources.emplace_back(source);
        source->volume = 0.0f;
    }
}

void DisableSoundsOnAd::Unmute() {
    UnmuteAll();
}

void DisableSoundsOnAd::UnmuteAll() {
    for (AudioSource* source : AudioSource::AllActive()) {
        source->volume = 1.0f;
    }
}
