#pragma once
// A 16-bit stereo 48 kHz WAV file written as the mix goes. The header's
// sizes are filled in when the output closes; the same mix gives the same
// bytes.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

class WavFileOutput final : public AudioOutput {
  public:
    // Opens `path` for writing (replacing it); null and `error` set when it
    // cannot be written.
    static std::unique_ptr<WavFileOutput> Open(const std::string& path, std::string& error);

    void Write(const float* stereo, size_t frames) override;
    void Close() override;
    ~WavFileOutput() override;

    // Stereo frames written so far.
    uint64_t Frames() const { return frames_; }

  private:
    WavFileOutput() = default;
    void WriteHeader(uint64_t dataBytes);
    std::ofstream file_;
    std::string path_;
    uint64_t frames_ = 0;
    std::vector<int16_t> pcm_;
    bool failed_ = false;
};

}  // namespace platform
