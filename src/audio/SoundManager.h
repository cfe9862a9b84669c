#pragma once
// The scene's sound façade: one source for the background music, one for
// the effects, the background tracks played one after another, and one
// operation per named effect for controls and scene events to bind to. It
// keeps no mute state, sets no volume and lives and dies with its scene.
//
// Effects share SfxSource: each one cuts off the effect still sounding, so
// of two effects asked for in one frame only the second is heard.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/core/WarningOnce.h"

class SoundManager : public platform::Script {
  public:
    // The manager that started last. Not cleared when that manager goes: it
    // then reads as empty, and no earlier manager takes its place.
    static platform::Ref<SoundManager> Instance;

    // The platform has no mixer type: this is the scene object standing for
    // the mixer. Held for scene data; nothing reads it.
    platform::Ref<platform::SceneObject> MainAudioMixer;
    // Held for scene data; nothing reads it.
    bool created = false;
    platform::Ref<platform::AudioSource> MusicSource;
    platform::Ref<platform::AudioSource> SfxSource;
    // Background tracks in playing order.
    std::vector<const platform::AudioClip*> BackgroundClips;
    const platform::AudioClip* ClickSfx = nullptr;
    // The clips of PlayWinSound.
    std::vector<const platform::AudioClip*> TRexSounds;
    const platform::AudioClip* LoseSfx = nullptr;
    const platform::AudioClip* BonusWinnedSfx = nullptr;
    const platform::AudioClip* PointsAddedSfx = nullptr;
    const platform::AudioClip* LifeUpAddedSfx = nullptr;
    const platform::AudioClip* SpeedUpAddedSfx = nullptr;
    const platform::AudioClip* ShieldUpAddedSfx = nullptr;
    const platform::AudioClip* ShieldDownSfx = nullptr;
    const platform::AudioClip* DeadSfx = nullptr;
    const platform::AudioClip* HitSfx = nullptr;
    // The clips of PlayFlyerSound.
    std::vector<const platform::AudioClip*> FlyerSFX;
    const platform::AudioClip* StarFSX = nullptr;
    const platform::AudioClip* BackButtonSFX = nullptr;

    // Each plays its effect on SfxSource now, cutting off the one sounding;
    // an effect whose clip is not set starts the source with no clip (silence).
    void PlayClickSound();
    // TRexSounds[_index], or its first clip when `_index` is out of range
    // (nothing when the list is empty).
    void PlayWinSound(int _index);
    void PlayLoseSound();
    // Plays nothing.
    void PlaySpinningSound();
    // The same effect as PlayLoseSound.
    void PlayStopLoseSound();
    void PlayBonusWinnedSound();
    void PlayPointsAdded();
    void PlayLifeUpAdded();
    void PlaySpeedUpAdded();
    void PlayShieldUpAdded();
    void PlayShieldDown();
    void PlayDeadSFX();
    void PlayHitSFX();
    void PlayBackButtonSFX();
    // FlyerSFX[s]; nothing when `s` is out of range.
    void PlayFlyerSound(int s);
    void PlaySTARSSFX();
    // Starts BackgroundMusicPlay beside any already running; they all drive
    // MusicSource. The music ends with the manager.
    void StartBackgroundMusic();
    // Plays BackgroundClips in order, each to its end, from the first again
    // after the last, for as long as the manager lives; a track that does not
    // start is passed over in the same frame. When a whole pass starts no
    // track (no tracks, no usable MusicSource, no clip that sounds) it ends,
    // saying so in the log, rather than try again within the frame.
    platform::Routine BackgroundMusicPlay();
    // A mute-change handler with no effect (the manager keeps no mute state).
    void OnSoundMuteChange(const platform::Object* sender, bool muted);

    void OnStart() override;

  private:
    void PlaySfx(const platform::AudioClip* clip);
    platform::WarningOnce told_;
};
