#pragma once
// A long clip's samples made a block at a time as they are read, for the
// mixer: the memory is a short window round the reading place, not the clip.
// Reading on (the next samples, a little back within the window) makes what
// is needed; reading further back starts over from the first sample and
// makes its way there again, so a loop back to the start costs no more than
// the first play did. The samples are the very ones made whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/synth/Synthesizer.h"

namespace platform {

class SoundStream {
  public:
    // `loudest`: Synthesizer::Loudest of the same recipe and length. The
    // recipe must outlive the stream.
    SoundStream(const SynthRecipe& recipe, double seconds, float loudest);

    // Samples in the whole clip.
    size_t Length() const { return length_; }
    // The sample `i` (below Length()); allocates nothing.
    int16_t At(size_t i) { return i - from_ < count_ ? window_[i - from_] : Reach(i); }
    // The first sample (what a loop's last sample leads into).
    int16_t First() const { return first_; }
    // Bytes the stream holds beyond its recipe.
    size_t Bytes() const;

  private:
    int16_t Reach(size_t i);

    Synthesizer::Stream stream_;
    size_t length_;
    std::vector<int16_t> window_;
    size_t from_ = 0, count_ = 0;  // the window holds samples [from_, from_ + count_)
    int16_t first_ = 0;
};

}  // namespace platform
