/*
 * Converts float stereo blocks to 16-bit samples and appends them to a file behind a 44-byte
 * header. Open writes that header with a data size of 0, Write places each block by the count of
 * frames already stored, and Close rewrites the header with the final size. The first failure is
 * kept in a shared message, after which Write does nothing and Close only releases the descriptor.
 */
#include "platform/audio/WavFileOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
constexpr uint32_t kRate = 48000;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
constexpr uint64_t kFrameBytes = kChannels * kBits / 8;
constexpr uint64_t kHeaderBytes = 44;

// Stores the lowest byte first whatever the machine's own order: 48000 (0xBB80) becomes 80 BB 00
// 00.
void Put32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}
void Put16(char* at, uint16_t v) {
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
}

void Header(char (&h)[kHeaderBytes], uint32_t data) {
    std::copy_n("RIFF", 4, h);
    // The size leaves out the 8 bytes of "RIFF" and of this field itself: 44 - 8 = 36. The same 36
    // is taken off in kMaxDataBytes, so the sum cannot overflow.
    Put32(h + 4, 36 + data);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // integer samples
    Put16(h + 22, kChannels);
    Put32(h + 24, kRate);
    Put32(h + 28, kRate * kChannels * kBits / 8);
    Put16(h + 32, kChannels * kBits / 8);
    Put16(h + 34, kBits);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, data);
}
}  // namespace

// The inner division is between integers, so only whole frames count: 1073741814 frames, about
// 22369.6 s.
double WavFileOutput::MaxSeconds() {
    return static_cast<double>(kMaxDataBytes / kFrameBytes) / kRate;
}

std::unique_ptr<WavFileOutput> WavFileOutput::Open(const std::string& path, std::string& error) {
    std::unique_ptr<WavFileOutput> out(new WavFileOutput());
    out->fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out->fd_ < 0) {
        error = "cannot write the audio file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    out->path_ = path;
    char h[kHeaderBytes];
    // Takes up the first 44 bytes, so that samples can follow before their size is known.
    Header(h, 0);
    if (!out->WriteAll(h, sizeof h, 0)) {
        error = *out->problem_;
        return nullptr;
    }
    return out;
}

void WavFileOutput::Fail(const std::string& why) {
    if (problem_->empty()) {
        *problem_ = why;
    }
}

// Goes on after partial writes and interrupts. The explicit offset lets Close rewrite the header
// without moving a file position.
bool WavFileOutput::WriteAll(const char* bytes, size_t size, uint64_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, bytes, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as a failure too, or the loop might never end.
        if (n <= 0) {
            Fail("cannot write the audio file " + path_ + ": " +
                 (n < 0 ? std::strerror(errno) : "nothing was written"));
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        at += static_cast<uint64_t>(n);
    }
    return true;
}

void WavFileOutput::Write(const float* stereo, size_t frames) {
    if (fd_ < 0 || !problem_->empty()) {
        return;
    }
    // A block that would pass the limit is refused whole; this also keeps the size in 32 bits for
    // Close.
    if ((frames_ + frames) * kFrameBytes > kMaxDataBytes) {
        Fail("the audio file " + path_ + " would pass the 4 GiB a WAV file can hold");
        return;
    }
    pcm_.resize(std::max(pcm_.size(), frames * 2));
    for (size_t i = 0; i < frames * 2; ++i) {
        const float v = std::clamp(stereo[i], -1.0f, 1.0f);
        // Full scale is 32767 both ways, so -1 gives -32767.
        pcm_[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
    }
    // WAV is little-endian, as every machine the game runs on.
    if (WriteAll(reinterpret_cast<const char*>(pcm_.data()), frames * kFrameBytes,
                 kHeaderBytes + frames_ * kFrameBytes)) {
        frames_ += frames;
    }
}

void WavFileOutput::Close() {
    if (fd_ < 0) {
        return;
    }
    // After an earlier failure the header keeps its data size of 0.
    if (problem_->empty()) {
        char h[kHeaderBytes];
        Header(h, static_cast<uint32_t>(frames_ * kFrameBytes));
        WriteAll(h, sizeof h, 0);
    }
    // A network or full disk may only tell at the close.
    if (::close(fd_) != 0 && problem_->empty()) {
        Fail("cannot write the audio file " + path_ + ": " + std::strerror(errno));
    }
    fd_ = -1;
}

WavFileOutput::~WavFileOutput() {
    Close();
}

}  // namespace platform
