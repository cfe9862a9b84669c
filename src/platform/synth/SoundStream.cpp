#include "platform/synth/SoundStream.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Samples made in one go, and how many such blocks the window keeps (the
// mixer reads a frame's 800 samples and one back).
constexpr size_t kBlock = 1024;
constexpr size_t kBlocks = 4;
}  // namespace

SoundStream::SoundStream(const SynthRecipe& recipe, double seconds, float loudest)
    : stream_(recipe, seconds, loudest), length_(stream_.Length()), window_(kBlock * kBlocks) {
    if (length_ > 0) {
        first_ = At(0);
    }
}

size_t SoundStream::Bytes() const {
    return window_.size() * sizeof(int16_t);
}

int16_t SoundStream::Reach(size_t i) {
    if (i >= length_) {
        return 0;
    }
    if (i < from_) {
        stream_.Restart();
        from_ = 0;
        count_ = 0;
    }
    while (i >= from_ + count_) {
        if (count_ + kBlock > window_.size()) {
            std::memmove(window_.data(), window_.data() + kBlock,
                         (count_ - kBlock) * sizeof(int16_t));
            from_ += kBlock;
            count_ -= kBlock;
        }
        const size_t n = std::min(kBlock, length_ - (from_ + count_));
        stream_.Next(window_.data() + count_, n);
        count_ += n;
    }
    return window_[i - from_];
}

}  // namespace platform
