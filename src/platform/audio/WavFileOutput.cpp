/*
 * Converts blocks of float stereo samples to 16-bit integers and streams them into a RIFF/WAVE
 * file. Open() first writes a header with a data size of 0, which holds the place before the
 * samples. Write() appends and counts frames, and Close() seeks back to rewrite the header from
 * that count. The destructor closes too, and a second Close() does nothing.
 */
#include "platform/audio/WavFileOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

namespace {
constexpr uint32_t kRate = 48000;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;

// Lowest byte first, whatever the host's order: 48000 (0xBB80) becomes 80 BB 00 00.
void Put32(char* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}
void Put16(char* at, uint16_t v) {
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
}
}  // namespace

std::unique_ptr<WavFileOutput> WavFileOutput::Open(const std::string& path, std::string& error) {
    std::unique_ptr<WavFileOutput> out(new WavFileOutput());
    out->file_.open(path, std::ios::binary | std::ios::trunc);
    if (!out->file_) {
        error = "cannot write the audio file " + path;
        return nullptr;
    }
    out->path_ = path;
    out->WriteHeader(0);
    return out;
}

void WavFileOutput::WriteHeader(uint64_t dataBytes) {
    // Capped so that 36 + data still fits in 32 bits; the 36 is the 44-byte header less its first
    // 8 bytes, which the RIFF size leaves out.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFull - 36));
    char h[44];
    std::copy_n("RIFF", 4, h);
    Put32(h + 4, 36 + data);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // integer samples
    Put16(h + 22, kChannels);
    Put32(h + 24, kRate);
    // Bytes per second: 48000 * 2 * 16 / 8 = 192000. The next field is the bytes per frame, 4.
    Put32(h + 28, kRate * kChannels * kBits / 8);
    Put16(h + 32, kChannels * kBits / 8);
    Put16(h + 34, kBits);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, data);
    file_.write(h, sizeof h);
}

void WavFileOutput::Write(const float* stereo, size_t frames) {
    if (failed_ || !file_.is_open()) {
        return;
    }
    // Only ever grows, so it may be longer than this block; the write below therefore goes by
    // `frames`, not by pcm_.size().
    pcm_.resize(std::max(pcm_.size(), frames * 2));
    for (size_t i = 0; i < frames * 2; ++i) {
        // Without the clamp a loud mix would not fit in 16 bits: 1.5 would give about 49150,
        // beyond 32767.
        const float v = std::clamp(stereo[i], -1.0f, 1.0f);
        pcm_[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
    }
    // WAV is little-endian, as every machine the game runs on.
    file_.write(reinterpret_cast<const char*>(pcm_.data()),
                static_cast<std::streamsize>(frames * 2 * sizeof(int16_t)));
    frames_ += frames;
    if (!file_) {
        // Later calls return at the top, so the error is logged once.
        failed_ = true;
        Log::Error("the audio file " + path_ + " could not be written to the end");
    }
}

void WavFileOutput::Close() {
    if (!file_.is_open()) {
        return;
    }
    file_.seekp(0);
    WriteHeader(frames_ * kChannels * (kBits / 8));
    file_.close();
}

WavFileOutput::~WavFileOutput() {
    Close();
}

}  // namespace platform
