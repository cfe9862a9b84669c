// The background music must never hold up a frame: a track that does not
// start is passed over at once, so the routine counts the tracks it passed
// over in a row and ends once that count covers the whole list (or the list
// is empty, or there is no source to play on). A track that starts always
// costs at least one frame of waiting before the next is looked at.
#include "audio/SoundManager.h"

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

Ref<SoundManager> SoundManager::Instance;

REGISTER_ENGINE_STATICS(SoundManager::Instance);

REGISTER_SCRIPT(
    SoundManager, field("MainAudioMixer", &SoundManager::MainAudioMixer),
    field("created", &SoundManager::created), field("MusicSource", &SoundManager::MusicSource),
    field("SfxSource", &SoundManager::SfxSource),
    field("BackgroundClips", &SoundManager::BackgroundClips),
    field("ClickSfx", &SoundManager::ClickSfx), field("TRexSounds", &SoundManager::TRexSounds),
    field("LoseSfx", &SoundManager::LoseSfx),
    field("BonusWinnedSfx", &SoundManager::BonusWinnedSfx),
    field("PointsAddedSfx", &SoundManager::PointsAddedSfx),
    field("LifeUpAddedSfx", &SoundManager::LifeUpAddedSfx),
    field("SpeedUpAddedSfx", &SoundManager::SpeedUpAddedSfx),
    field("ShieldUpAddedSfx", &SoundManager::ShieldUpAddedSfx),
    field("ShieldDownSfx", &SoundManager::ShieldDownSfx), field("DeadSfx", &SoundManager::DeadSfx),
    field("HitSfx", &SoundManager::HitSfx), field("FlyerSFX", &SoundManager::FlyerSFX),
    field("StarFSX", &SoundManager::StarFSX), field("BackButtonSFX", &SoundManager::BackButtonSFX),
    method("PlayClickSound", &SoundManager::PlayClickSound),
    method("PlayWinSound", &SoundManager::PlayWinSound),
    method("PlayLoseSound", &SoundManager::PlayLoseSound),
    method("PlaySpinningSound", &SoundManager::PlaySpinningSound),
    method("PlayStopLoseSound", &SoundManager::PlayStopLoseSound),
    method("PlayBonusWinnedSound", &SoundManager::PlayBonusWinnedSound),
    method("PlayPointsAdded", &SoundManager::PlayPointsAdded),
    method("PlayLifeUpAdded", &SoundManager::PlayLifeUpAdded),
    method("PlaySpeedUpAdded", &SoundManager::PlaySpeedUpAdded),
    method("PlayShieldUpAdded", &SoundManager::PlayShieldUpAdded),
    method("PlayShieldDown", &SoundManager::PlayShieldDown),
    method("PlayDeadSFX", &SoundManager::PlayDeadSFX),
    method("PlayHitSFX", &SoundManager::PlayHitSFX),
    method("PlayBackButtonSFX", &SoundManager::PlayBackButtonSFX),
    method("PlayFlyerSound", &SoundManager::PlayFlyerSound),
    method("PlaySTARSSFX", &SoundManager::PlaySTARSSFX),
    method("StartBackgroundMusic", &SoundManager::StartBackgroundMusic),
    routine("BackgroundMusicPlay", &SoundManager::BackgroundMusicPlay));

namespace {

// Why no track could start on `source` whatever the clips, or "".
std::string NoMusicBecause(const std::vector<const AudioClip*>& clips, const AudioSource* source) {
    // This test comes first because the music routine indexes the list right after an empty answer
    // from here.
    if (clips.empty()) {
        return "BackgroundClips is empty";
    }
    if (!source) {
        return "MusicSource is not set";
    }
    // A source in this condition would fail for every track, so it is reported by its path instead
    // of trying the whole list.
    if (!source->IsActiveAndEnabled()) {
        return "MusicSource (" + source->Owner().Path() + ") is disabled or inactive";
    }
    return "";
}

}  // namespace

void SoundManager::OnStart() {
    Instance = this;
}

// The shared path of all effects. A missing source is reported through told_, so repeated effects
// do not fill the log.
void SoundManager::PlaySfx(const AudioClip* clip) {
    AudioSource* source = SfxSource.Get();
    if (!source) {
        told_.Warn("SfxSource", "SoundManager on " + Owner().Path() +
                                    ": SfxSource is not set, its effects are not played");
        return;
    }
    // The clip has to be in place before Play, which starts whatever the source holds.
    source->clip = clip;
    source->Play();
}

void SoundManager::PlayClickSound() {
    PlaySfx(ClickSfx);
}

void SoundManager::PlayWinSound(int _index) {
    // The fallback below reads element 0, so an empty list must be turned away first.
    if (TRexSounds.empty()) {
        told_.Warn("TRexSounds", "SoundManager on " + Owner().Path() +
                                     ": TRexSounds is empty, no win sound is played");
        return;
    }
    // With three clips, index 2 plays the third, while 3 and -1 both play the first.
    const bool valid = _index >= 0 && static_cast<size_t>(_index) < TRexSounds.size();
    PlaySfx(TRexSounds[valid ? static_cast<size_t>(_index) : 0]);
}

void SoundManager::PlayLoseSound() {
    PlaySfx(LoseSfx);
}

void SoundManager::PlaySpinningSound() {}

void SoundManager::PlayStopLoseSound() {
    PlaySfx(LoseSfx);
}

void SoundManager::PlayBonusWinnedSound() {
    PlaySfx(BonusWinnedSfx);
}

void SoundManager::PlayPointsAdded() {
    PlaySfx(PointsAddedSfx);
}

void SoundManager::PlayLifeUpAdded() {
    PlaySfx(LifeUpAddedSfx);
}

void SoundManager::PlaySpeedUpAdded() {
    PlaySfx(SpeedUpAddedSfx);
}

void SoundManager::PlayShieldUpAdded() {
    PlaySfx(ShieldUpAddedSfx);
}

void SoundManager::PlayShieldDown() {
    PlaySfx(ShieldDownSfx);
}

void SoundManager::PlayDeadSFX() {
    PlaySfx(DeadSfx);
}

void SoundManager::PlayHitSFX() {
    PlaySfx(HitSfx);
}

void SoundManager::PlayBackButtonSFX() {
    PlaySfx(BackButtonSFX);
}

void SoundManager::PlayFlyerSound(int s) {
    // Unlike PlayWinSound there is no fallback clip: with two clips, s = 2 leaves the source
    // untouched and an effect already sounding goes on.
    if (s >= 0 && static_cast<size_t>(s) < FlyerSFX.size()) {
        PlaySfx(FlyerSFX[static_cast<size_t>(s)]);
    }
}

void SoundManager::PlaySTARSSFX() {
    PlaySfx(StarFSX);
}

void SoundManager::StartBackgroundMusic() {
    // The name must match the routine registered in REGISTER_SCRIPT above; renaming one means
    // renaming the other.
    StartRoutine("BackgroundMusicPlay");
}

void SoundManager::OnSoundMuteChange(const Object* /*sender*/, bool /*muted*/) {}

// Each turn of the loop tries one track. The only suspension is the wait while a track sounds, so
// any run of failed tracks is worked through within a single frame, and passedOver is what bounds
// it.
Routine SoundManager::BackgroundMusicPlay() {
    size_t i = 0;
    // If only B of A, B and C sounds, the count goes 1 at A, 0 at B, 1 at C, 2 at A and 0 at B
    // again, so the music goes on. If none sounds, it reaches 3 and the routine ends.
    size_t passedOver = 0;  // tracks in a row that did not start
    for (;;) {
        // Wrapping here, just before use, also covers a list that became shorter while a track was
        // playing. An empty list leaves i at 0 and is caught by the check below before any
        // indexing.
        if (i >= BackgroundClips.size()) {
            i = 0;
        }
        // Resolved anew for each track, since the source may have gone or been replaced during the
        // wait.
        AudioSource* source = MusicSource.Get();
        if (const std::string why = NoMusicBecause(BackgroundClips, source); !why.empty()) {
            // Logged directly rather than through told_, so every routine that ends this way
            // leaves its own line.
            Log::Warning("SoundManager on " + Owner().Path() + ": " + why +
                         ", the background music ends");
            co_return;
        }
        // Silences what is still sounding, perhaps a track from another running copy of this
        // routine, so that the IsPlaying test below speaks for the new track.
        source->Stop();
        source->clip = BackgroundClips[i];
        source->Play();
        if (source->IsPlaying()) {
            // Any track that starts clears the count, so only an unbroken run of failures as long
            // as the list ends the music.
            passedOver = 0;
            do {
                co_await NextFrame();
                // The reference is read again after every frame because the source can be
                // destroyed in between. In that case the wait ends and the next turn logs the
                // reason and finishes. A source stopped from outside looks like a finished track,
                // so the next one starts.
                source = MusicSource.Get();
            } while (source && source->IsPlaying());
        } else if (++passedOver >= BackgroundClips.size()) {
            Log::Warning("SoundManager on " + Owner().Path() +
                         ": no track of BackgroundClips sounds, the background music ends");
            co_return;
        }
        // Reached after a finished track and after a passed-over one alike, so a failing track is
        // not tried again until the list comes round.
        ++i;
    }
}
