#pragma once
// Where the mixer's sound goes: a file (WavFileOutput) or a sound device.
// The mixer calls Write on the game thread, once or more per frame, with
// 48 kHz stereo frames interleaved left, right, each from -1 to 1.
#include <cstddef>

namespace platform {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Takes `frames` stereo frames; the pointer is valid only during the call.
    virtual void Write(const float* stereo, size_t frames) = 0;
    // The mixer stops: flush and close. Called once; no Write follows.
    virtual void Close() {}
};

}  // namespace platform
