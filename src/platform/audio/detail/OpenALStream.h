#pragma once
// An AudioOutput into one OpenAL source fed by a queue of small buffers.
// Only the core AL 1.1 calls are used (no ALC extensions), so the browser's
// built-in OpenAL runs it as the desktop does.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

class OpenALStream final : public AudioOutput {
  public:
    // Opens the default device; null and `error` set when there is none or
    // it refuses a context.
    static std::unique_ptr<OpenALStream> Open(std::string& error);
    ~OpenALStream() override;

    void Write(const float* stereo, size_t frames) override;
    void Close() override;

  private:
    OpenALStream() = default;
    void Reclaim();
    void Submit();

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    unsigned source_ = 0;
    std::vector<unsigned> buffers_, free_;
    std::vector<short> pending_;  // interleaved frames not yet in a buffer
    size_t queued_ = 0;           // buffers in the source's queue
    bool open_ = false;
};

}  // namespace platform
