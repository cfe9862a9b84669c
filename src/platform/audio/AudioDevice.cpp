/*
 * Opens the sound device, has the mixer stream into it and gets the clips made before they are
 * needed. Start and Stop share one Preparer, which outlives any single stream. With threads, its
 * worker runs through the clips by itself; under Emscripten the mixer reports unmade clips to it,
 * and MakeClips has to be called repeatedly to get them made.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/detail/OpenALStream.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

std::vector<const AudioClip*> ShortestFirst() {
    std::vector<const AudioClip*> clips = AudioClip::All();
    std::stable_sort(clips.begin(), clips.end(), [](const AudioClip* a, const AudioClip* b) {
        return a->Length() < b->Length();
    });
    return clips;
}

// Makes every clip's sound ahead of its first play, shortest first, so the
// game's first roar or click never waits for the synthesiser: on a worker
// thread, or where there are none, a stretch at a time between frames
// (MakeClips) with the clips the mixer met unmade going first.
struct Preparer {
    std::atomic<bool> stop{false};
    bool open = false;
#ifndef __EMSCRIPTEN__
    std::thread worker;
#endif
    std::vector<const AudioClip*> wanted;
    std::vector<const AudioClip*> rest;
    size_t restDone = 0;

    void Start() {
        open = true;
#ifndef __EMSCRIPTEN__
        worker = std::thread([this, clips = ShortestFirst()] {
            for (const AudioClip* c : clips) {
                // Looked at between clips only, so Finish waits for the clip being made.
                if (stop) {
                    return;
                }
                c->Sound();
            }
        });
#else
        rest = ShortestFirst();
        restDone = 0;
#endif
    }

    void Want(const AudioClip* clip) {
        // The mixer reports an unmade clip each time it mixes it, so repeats are dropped here.
        if (std::find(wanted.begin(), wanted.end(), clip) == wanted.end()) {
            wanted.push_back(clip);
        }
    }

    // True once nothing is left to make.
    bool Make(double budgetSeconds) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(budgetSeconds);
        auto left = [&] { return std::chrono::duration<double>(until - Clock::now()).count(); };
        // A clip leaves the queue only once made, so a part-made one is first again on the next
        // call. Of a 5 ms budget, a clip taking 2 ms leaves 3 ms for the next.
        while (!wanted.empty() && left() > 0.0) {
            if (!wanted.front()->MakeSome(left())) {
                return false;
            }
            wanted.erase(wanted.begin());
        }
        while (restDone < rest.size() && left() > 0.0) {
            if (!rest[restDone]->MakeSome(left())) {
                return false;
            }
            ++restDone;
        }
        return wanted.empty() && restDone == rest.size();
    }
    ~Preparer() {
        Finish();
    }
    void Finish() {
        stop = true;
        open = false;
        wanted.clear();
#ifndef __EMSCRIPTEN__
        // Not joinable if no worker was started or it was joined before, so Finish may be called
        // repeatedly.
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
    // An earlier worker must be joined first, since assigning to a joinable std::thread ends the
    // program. Finish leaves `stop` set, so it is cleared before the new worker reads it.
    Prep().Finish();
    Prep().stop = false;
    Prep().Start();
    AudioMixer& mixer = AudioMixer::Start(std::move(stream));
#ifdef __EMSCRIPTEN__
    mixer.SetClipsMadeLater([](const AudioClip* clip) { Prep().Want(clip); });
#else
    (void)mixer;
#endif
    return true;
}

void AudioDevice::Stop() {
    Prep().Finish();
    AudioMixer::Stop();
}

bool AudioDevice::MakeClips(double budgetSeconds) {
    return Prep().open && Prep().Make(budgetSeconds);
}

}  // namespace platform
