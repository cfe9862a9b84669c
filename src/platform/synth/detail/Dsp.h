#pragma once
// The synthesiser's building blocks: a seeded random source, noises, a
// band-limited oscillator and a state-variable filter. All are plain values
// with no allocation, so a voice's whole state lives on the stack.
#include <cmath>
#include <cstdint>

namespace platform::synth_detail {

constexpr float kPi = 3.14159265358979f;

// A small, fast, seeded generator (xorshift with a splitmix seed): the same
// seed gives the same numbers on every machine.
class Rng {
  public:
    explicit Rng(uint64_t seed) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = static_cast<uint32_t>(z ^ (z >> 31)) | 1u;
    }
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // [0, 1).
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    // [-1, 1).
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }

  private:
    uint32_t state_;
};

// sin(2 pi x) for any x, from a table with linear interpolation: cheaper
// than std::sin and the same on every library.
float Sine01(float x);

// The 1/f noise of a few summed one-pole filters.
struct PinkNoise {
    float b0 = 0, b1 = 0, b2 = 0;
    float Next(float white) {
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return (b0 + b1 + b2 + white * 0.1848f) * 0.25f;
    }
};

// Integrated white noise with a slow leak so it never drifts away.
struct BrownNoise {
    float y = 0;
    float Next(float white) {
        y = 0.997f * y + white * 0.06f;
        return y * 1.6f;
    }
};

// Correction at a waveform's jump that removes most of its aliasing.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// The topology-preserving state-variable filter: stable under fast cutoff
// changes, which sweeps need.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float a1 = 1, a2 = 0, a3 = 0, k = 1.414f;
    void Set(float cutoffHz, float q, float sampleRate) {
        const float fc = std::fmin(cutoffHz, sampleRate * 0.45f);
        const float g = std::tan(kPi * fc / sampleRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Returns low, band and high pass of x.
    void Run(float x, float& low, float& band, float& high) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = x - k * v1 - v2;
    }
};

}  // namespace platform::synth_detail
