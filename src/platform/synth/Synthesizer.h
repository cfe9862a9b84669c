#pragma once
// The project's own small synthesiser: it turns a recipe into mono 16-bit
// samples at 48 kHz. Rendering is deterministic (the same recipe and length
// give the same bytes on every run) and allocates only the result.
#include <cstdint>
#include <vector>

#include "platform/synth/SynthRecipe.h"

namespace platform {

class Synthesizer {
  public:
    static constexpr int kSampleRate = 48000;

    // Renders `recipe` into exactly round(seconds * kSampleRate) samples,
    // scaled so the loudest is the recipe's peak. Music wraps its notes'
    // tails to the start, so the result loops without a seam.
    static std::vector<int16_t> Render(const SynthRecipe& recipe, double seconds);
    // The short quiet tone that stands in for a clip without a usable
    // recipe, `seconds` long (the tone itself lasts at most 0.25 s).
    static std::vector<int16_t> NeutralTone(double seconds);
    // Number of samples of a sound `seconds` long.
    static size_t SampleCount(double seconds);
};

}  // namespace platform
