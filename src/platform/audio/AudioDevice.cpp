#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/detail/OpenALStream.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Makes every clip's sound ahead of its first play, shortest first, so the
// game's first roar or click never waits for the synthesiser.
struct Preparer {
    std::atomic<bool> stop{false};
#ifndef __EMSCRIPTEN__
    std::thread worker;
#endif
    void Start() {
#ifndef __EMSCRIPTEN__
        // The browser build has no threads: its clips are made at first play.
        std::vector<const AudioClip*> clips = AudioClip::All();
        std::stable_sort(clips.begin(), clips.end(), [](const AudioClip* a, const AudioClip* b) {
            return a->Length() < b->Length();
        });
        worker = std::thread([this, clips] {
            for (const AudioClip* c : clips) {
                if (stop) {
                    return;
                }
                c->Sound();
            }
        });
#endif
    }
    ~Preparer() {
        Finish();
    }
    void Finish() {
        stop = true;
#ifndef __EMSCRIPTEN__
        if (worker.joinable()) {
            worker.join();
        }
#endif
    }
};

Preparer& Prep() {
    static Preparer p;
    return p;
}

}  // namespace

bool AudioDevice::Start() {
    std::string error;
    auto stream = OpenALStream::Open(error);
    if (!stream) {
        Log::Warning("sound: " + error + "; the game runs silent");
        return false;
    }
    Prep().Finish();
    Prep().stop = false;
    Prep().Start();
    AudioMixer::Start(std::move(stream));
    return true;
}

void AudioDevice::Stop() {
    Prep().Finish();
    AudioMixer::Stop();
}

}  // namespace platform
