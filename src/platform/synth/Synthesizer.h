#pragma once
// The project's own small synthesiser: it turns a recipe into mono 16-bit
// samples at 48 kHz. Rendering is deterministic (the same recipe and length
// give the same bytes on every run) and allocates only the result.
#include <cstdint>
#include <memory>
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

    // A sound made a stretch at a time, for a host with one thread (the
    // browser page) whose frames must not wait for a long clip: exactly
    // Render's samples, in steps of about the asked wall time each. The
    // recipe must outlive the job.
    class Job {
      public:
        Job(const SynthRecipe& recipe, double seconds);
        ~Job();
        // Works for about `budgetSeconds` of wall time (at least one stretch
        // of a strike); true once the sound is whole.
        bool Step(double budgetSeconds);
        // The samples, once Step has said true; moved out.
        std::vector<int16_t> Take();

      private:
        struct State;
        std::unique_ptr<State> state_;
    };

    // The loudest unscaled sample of `recipe` made `seconds` long (what
    // Render scales by), found a block at a time in little memory.
    static float Loudest(const SynthRecipe& recipe, double seconds);

    // A long sound made a block at a time as it is played, so that its
    // memory follows the block rather than the sound's length: exactly
    // Render's samples, in order from the first. `loudest` is Loudest() of
    // the same recipe and length. The recipe must outlive the stream.
    class Stream {
      public:
        Stream(const SynthRecipe& recipe, double seconds, float loudest);
        ~Stream();
        // Samples in the whole sound.
        size_t Length() const;
        // The index of the sample Next gives first.
        size_t Position() const;
        // The next `n` samples (at most those left) into `out`; allocates nothing.
        void Next(int16_t* out, size_t n);
        // Back to the first sample.
        void Restart();

        struct State;

      private:
        std::unique_ptr<State> state_;
    };
};

}  // namespace platform
