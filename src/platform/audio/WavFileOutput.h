#pragma once
// A 16-bit stereo 48 kHz WAV file written as the mix goes. The header's
// sizes are filled in when the output closes; the same mix gives the same
// bytes. A WAV file counts its bytes in 32 bits: a mix that would pass
// MaxSeconds() is refused (callers check before they start), never written
// with wrong sizes. The first write error (a full disk, /dev/full) stops the
// file and is kept in Problem() for the caller to report once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

class WavFileOutput final : public AudioOutput {
  public:
    // The most sound bytes a WAV file's header can count.
    static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
    // The longest mix a WAV file holds, seconds (about 6 h 12 min).
    static double MaxSeconds();

    // Opens `path` for writing (replacing it); null and `error` set when it
    // cannot be written.
    static std::unique_ptr<WavFileOutput> Open(const std::string& path, std::string& error);

    void Write(const float* stereo, size_t frames) override;
    void Close() override;
    ~WavFileOutput() override;

    // Stereo frames written so far.
    uint64_t Frames() const { return frames_; }
    // Why the file is not whole ("" while it is), shared so that it can be read after the
    // mixer that owns the output is gone; set at the first failure and kept.
    std::shared_ptr<const std::string> Problem() const { return problem_; }

  private:
    WavFileOutput() = default;
    bool WriteAll(const char* bytes, size_t size, uint64_t at);
    void Fail(const std::string& why);
    int fd_ = -1;
    std::string path_;
    uint64_t frames_ = 0;
    std::vector<int16_t> pcm_;
    std::shared_ptr<std::string> problem_ = std::make_shared<std::string>();
};

}  // namespace platform
