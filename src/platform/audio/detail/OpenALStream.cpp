// Streaming the mix into the device. What it must guarantee:
// - latency stays short and bounded: the source starts once kStartBuffers
//   buffers are queued and never holds more than kMaxBuffers; what a stalled
//   frame hands over beyond that is dropped, so after a hitch the sound is
//   back in step with the game instead of lagging behind it for good;
// - an underrun (the queue ran dry while the game stalled) restarts the
//   source as soon as the queue is primed again;
// - no allocation per frame: buffers are made once, samples converted into
//   one reused vector.
#include "platform/audio/detail/OpenALStream.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
constexpr size_t kBufferFrames = 1024;  // 21 ms at 48 kHz
constexpr size_t kBuffers = 12;
constexpr size_t kStartBuffers = 3;
constexpr size_t kMaxBuffers = 8;  // 170 ms
// The device libraries print their own complaints on standard error when a
// machine has no sound device; the game says it once, in its own words.
class QuietStandardError {
  public:
    QuietStandardError() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, 2);
        }
        if (null >= 0) {
            close(null);
        }
#endif
    }
    ~QuietStandardError() {
#ifndef __EMSCRIPTEN__
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
        }
#endif
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
#ifndef __EMSCRIPTEN__
    int saved_ = -1;  // the standard error kept while the device opens
#endif
};

}  // namespace

std::unique_ptr<OpenALStream> OpenALStream::Open(std::string& error) {
    ALCdevice* device = nullptr;
    {
        QuietStandardError quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        error = "the sound device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenALStream> s(new OpenALStream());
    s->device_ = device;
    s->context_ = context;
    alGenSources(1, &s->source_);
    // The mix is already placed in space: the device only plays it.
    alSourcei(s->source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s->source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s->source_, AL_ROLLOFF_FACTOR, 0.0f);
    s->buffers_.resize(kBuffers);
    alGenBuffers(static_cast<ALsizei>(kBuffers), s->buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        error = "the sound device refused its buffers";
        s->Close();
        return nullptr;
    }
    s->free_ = s->buffers_;
    s->pending_.reserve(kBufferFrames * 2);
    s->open_ = true;
    return s;
}

OpenALStream::~OpenALStream() {
    Close();
}

void OpenALStream::Reclaim() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        free_.push_back(b);
        --queued_;
    }
}

void OpenALStream::Submit() {
    if (free_.empty() || queued_ >= kMaxBuffers) {
        pending_.clear();  // the queue is full: drop rather than lag
        return;
    }
    const ALuint b = free_.back();
    free_.pop_back();
    alBufferData(b, AL_FORMAT_STEREO16, pending_.data(),
                 static_cast<ALsizei>(pending_.size() * sizeof(short)), 48000);
    alSourceQueueBuffers(source_, 1, &b);
    ++queued_;
    pending_.clear();
}

void OpenALStream::Write(const float* stereo, size_t frames) {
    if (!open_) {
        return;
    }
    Reclaim();
    // A long frame (a hitch) brings more than the queue may hold: keep its end.
    const size_t room = (kMaxBuffers + 1) * kBufferFrames;
    if (frames > room) {
        stereo += (frames - room) * 2;
        frames = room;
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        const float v = std::clamp(stereo[i], -1.0f, 1.0f);
        pending_.push_back(static_cast<short>(std::lrint(v * 32767.0f)));
        if (pending_.size() == kBufferFrames * 2) {
            Submit();
        }
    }
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && queued_ >= kStartBuffers) {
        alSourcePlay(source_);
    }
}

void OpenALStream::Close() {
    if (!device_) {
        return;
    }
    if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        source_ = 0;
    }
    if (!buffers_.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        buffers_.clear();
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    device_ = context_ = nullptr;
    open_ = false;
}

}  // namespace platform
