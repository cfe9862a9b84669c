// Mixing. What it must guarantee:
// - the output holds exactly round((unscaled time - start) * 48000) frames
//   after each frame begins, whatever the frame rate: frames are cut at the
//   rounded sample of each frame's time, never accumulated from deltas;
// - deterministic: the same run gives the same samples (no threads, no
//   clocks, sources in the order they were enabled);
// - no allocation per mixed block: the block buffer grows to the largest
//   chunk once; a voice takes its clip's samples (or, for a long clip, a
//   stream made a block at a time as it is read) when first mixed and holds
//   them while it sounds (where clips are made later, an unmade short one is
//   silent and told, never made here);
// - a streamed clip sounds exactly as the clip made whole would;
// - the mixer reads the sources' state and only keeps what it plays from in
//   their voices: what IsPlaying() says and what is heard come from the
//   same state.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/detail/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/synth/SoundStream.h"

namespace platform {

namespace {
// Frames mixed at most in one go; longer frames are cut into chunks.
constexpr size_t kChunk = 4096;
constexpr float kCentre = 0.70710678f;  // equal-power gain of a centred sound
}  // namespace

struct Listener {
    glm::vec3 position{0.0f};
    glm::quat inverse{1.0f, 0.0f, 0.0f, 0.0f};
};

AudioMixer& AudioMixer::Start(std::unique_ptr<AudioOutput> output) {
    AudioMixer& mixer = Engine::Current().System<AudioMixer>();
    if (mixer.output_) {
        mixer.output_->Close();
    }
    mixer.output_ = std::move(output);
    mixer.written_ = 0;
    mixer.startUnscaled_ = Engine::Current().GetTime().unscaledTime;
    return mixer;
}

void AudioMixer::Stop() {
    Engine* engine = Engine::TryCurrent();
    AudioMixer* mixer = engine ? engine->FindSystem<AudioMixer>() : nullptr;
    if (mixer && mixer->output_) {
        mixer->output_->Close();
        mixer->output_.reset();
    }
}

void AudioMixer::SetClipsMadeLater(std::function<void(const AudioClip*)> wanted) {
    wanted_ = std::move(wanted);
}

void AudioMixer::SetSceneChanged(std::function<void()> changed) {
    sceneChanged_ = std::move(changed);
}

void AudioMixer::SceneUnloaded(const SceneInfo&) {
    if (sceneChanged_) {
        sceneChanged_();
    }
}

AudioMixer::~AudioMixer() {
    if (output_) {
        output_->Close();
    }
}

void AudioMixer::FrameBegin() {
    if (!output_) {
        return;
    }
    const TimeState& t = Engine::Current().GetTime();
    const int64_t target = std::llround((t.unscaledTime - startUnscaled_) * kSampleRate);
    const int64_t total = target - written_;
    if (total <= 0) {
        return;
    }
    const double scaledStart = t.time - t.delta;
    for (int64_t done = 0; done < total;) {
        const auto n = static_cast<size_t>(std::min<int64_t>(total - done, kChunk));
        const double from =
            scaledStart + t.delta * static_cast<double>(done) / static_cast<double>(total);
        const double span = t.delta * static_cast<double>(n) / static_cast<double>(total);
        if (block_.size() < n * 2) {
            block_.resize(kChunk * 2);
        }
        Mix(block_.data(), n, from, span);
        output_->Write(block_.data(), n);
        done += static_cast<int64_t>(n);
    }
    written_ = target;
}

void AudioMixer::Mix(float* stereo, size_t frames, double scaledStart, double scaledSpan) {
    std::fill(stereo, stereo + frames * 2, 0.0f);
    Listener listener;
    if (Camera* camera = Camera::Main()) {
        listener.position = camera->Owner().Position();
        listener.inverse = glm::inverse(camera->Owner().Rotation());
    }
    AudioSystem* system = AudioSystem::Find();
    if (!system) {
        return;
    }
    for (AudioSource* s : system->Sources()) {
        if (s && s->IsActiveAndEnabled()) {
            MixSource(*s, stereo, frames, scaledStart, scaledSpan, listener);
        }
    }
    // A soft knee above 0.8 keeps loud moments (a roar over the music) from
    // clipping hard.
    for (size_t i = 0; i < frames * 2; ++i) {
        const float a = std::fabs(stereo[i]);
        if (a > 0.8f) {
            stereo[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) * 5.0f), stereo[i]);
        }
    }
}

void AudioMixer::MixSource(AudioSource& s, float* stereo, size_t frames, double scaledStart,
                           double scaledSpan, const Listener& listener) {
    // Ear gains for this block: 2D sounds centred, positional ones panned by
    // the side they are on and quieter with distance.
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    float left = kCentre, right = kCentre;
    if (blend > 0.0f) {
        const glm::vec3 local = listener.inverse * (s.Owner().Position() - listener.position);
        const float distance = glm::length(local);
        const float near = std::max(0.01f, s.minDistance);
        const float far = std::max(near, s.maxDistance);
        const float attenuation = near / std::clamp(distance, near, far);
        const float pan = distance > 1e-4f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
        const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
        left = (1.0f - blend) * kCentre + blend * attenuation * std::cos(angle);
        right = (1.0f - blend) * kCentre + blend * attenuation * std::sin(angle);
    }
    const float volume = s.mute ? 0.0f : std::max(0.0f, s.volume);
    left *= volume;
    right *= volume;
    if (s.mixedLeft_ < 0.0f) {
        s.mixedLeft_ = left;
        s.mixedRight_ = right;
    }
    const float fromLeft = s.mixedLeft_, fromRight = s.mixedRight_;
    s.mixedLeft_ = left;
    s.mixedRight_ = right;
    if (scaledSpan <= 0.0 ||
        (fromLeft <= 0.0f && left <= 0.0f && fromRight <= 0.0f && right <= 0.0f)) {
        return;  // held (time scale 0, paused) or silent
    }
    const double rate = std::abs(static_cast<double>(s.pitch));
    const double step = scaledSpan * rate * kSampleRate / static_cast<double>(frames);
    const float inv = 1.0f / static_cast<float>(frames);
    const float dLeft = (left - fromLeft) * inv, dRight = (right - fromRight) * inv;

    const float gainScale = 1.0f / 32768.0f;
    // The voice's samples from `sample(i)`, `length` of them, `first` the
    // first (what a loop's last one leads into).
    auto mixSamples = [&](const AudioSource::Voice& v, bool loop, auto&& sample, size_t length,
                          float first) {
        const auto len = static_cast<double>(length);
        if (length == 0) {
            return;
        }
        double p = (v.position + (scaledStart - s.syncTime_) * rate) * kSampleRate;
        if (loop) {
            p = std::fmod(p, len);
            if (p < 0.0) {
                p += len;
            }
        }
        const float gain = v.volumeScale * gainScale;
        float gl = fromLeft * gain, gr = fromRight * gain;
        const float sl = dLeft * gain, sr = dRight * gain;
        for (size_t i = 0; i < frames; ++i, p += step, gl += sl, gr += sr) {
            if (p < 0.0) {
                continue;
            }
            if (p >= len) {
                if (!loop) {
                    return;
                }
                p = std::fmod(p, len);
            }
            const auto idx = static_cast<size_t>(p);
            const float frac = static_cast<float>(p - static_cast<double>(idx));
            const float a = sample(idx);
            const float b = idx + 1 < length ? sample(idx + 1) : (loop ? first : 0.0f);
            const float x = a + (b - a) * frac;
            stereo[2 * i] += x * gl;
            stereo[2 * i + 1] += x * gr;
        }
    };
    auto mixVoice = [&](AudioSource::Voice& v, bool loop) {
        if (!v.clip) {
            return;
        }
        if (v.clip->Streams() && !v.sound) {
            if (!v.stream) {
                v.stream = v.clip->OpenStream();
            }
            if (SoundStream* stream = v.stream.get()) {
                mixSamples(
                    v, loop, [stream](size_t i) { return stream->At(i); }, stream->Length(),
                    stream->First());
                return;
            }
        }
        if (!v.sound) {
            v.sound = wanted_ ? v.clip->MadeSound() : v.clip->Sound();
            if (!v.sound) {
                wanted_(v.clip);
                return;
            }
        }
        const std::vector<int16_t>& pcm = v.sound->samples;
        if (pcm.empty()) {
            return;
        }
        mixSamples(
            v, loop, [&pcm](size_t i) { return pcm[i]; }, pcm.size(), pcm[0]);
    };
    if (s.mainPlaying_) {
        mixVoice(s.main_, s.loop);
    }
    for (auto& v : s.oneShots_) {
        mixVoice(v, false);
    }
}

}  // namespace platform
