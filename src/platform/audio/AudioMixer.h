#pragma once
// The mixer: turns the sources' state into 48 kHz stereo sound on the game
// clock, for a file (--audio-out) and for the sound device alike. Headless
// runs without an output mix nothing and cost nothing.
//
// At the start of each frame it mixes the span of unscaled time since the
// last frame, with every source as the last frame left it: a source played
// in frame N sounds from frame N's time, a stopped one is silent from its
// stop. Clips advance by scaled time times pitch, so a time scale of 0 or the
// application's pause hold every sound (silence, then it goes on).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioClip;
class AudioSource;

class AudioMixer final : public EngineSystem {
  public:
    static constexpr int kSampleRate = 48000;

    // Mixes the current engine's sources into `output` from the present
    // (the engine's unscaled time now is the output's time 0); replaces and
    // closes an output given before.
    static AudioMixer& Start(std::unique_ptr<AudioOutput> output);
    // Closes the current engine's output, if any; nothing is mixed after.
    static void Stop();

    ~AudioMixer() override;
    void FrameBegin() override;
    void SceneUnloaded(const SceneInfo& scene) override;

    // Mixes `frames` stereo frames covering `scaledSpan` seconds of scaled
    // time from `scaledStart` into `stereo` (overwritten). No allocation.
    void Mix(float* stereo, size_t frames, double scaledStart, double scaledSpan);
    // Where clips are made a little at a time between frames (the browser
    // page, which has one thread): a clip not made yet is silent while its
    // source plays on, and is handed to `wanted` each time it is mixed so.
    // Empty (the default): a clip is made when it is first mixed.
    void SetClipsMadeLater(std::function<void(const AudioClip*)> wanted);
    // Told each time a scene gives way to the next, once the next one's
    // objects are made and before any of them plays (the clips it can play
    // are AudioClip::TakeNamed()); empty: nothing is told.
    void SetSceneChanged(std::function<void()> changed);

  private:
    void MixSource(AudioSource& s, float* stereo, size_t frames, double scaledStart,
                   double scaledSpan, const struct Listener& listener);

    std::unique_ptr<AudioOutput> output_;
    int64_t written_ = 0;       // frames since the output's start
    double startUnscaled_ = 0;  // engine time of the output's start
    std::vector<float> block_;
    std::function<void(const AudioClip*)> wanted_;
    std::function<void()> sceneChanged_;
};

}  // namespace platform
