#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/detail/OpenALStream.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/synth/SoundBank.h"

namespace platform {

namespace {

// Makes the sounds of the clips the current scene can play ahead of their
// first play, shortest first, and holds them while the scene lasts; at the
// next scene they go back to the sound bank, which keeps what its bound
// allows. On a worker thread, or where there are none, a stretch at a time
// between frames (MakeClips) with the clips the mixer met unmade going first.
// Long clips are streamed as they play: for them only the loudness they are
// scaled by is found ahead.
struct Preparer {
    std::mutex m;
    std::condition_variable wake;
    bool stop = false;
    bool open = false;
#ifndef __EMSCRIPTEN__
    std::thread worker;
#endif
    std::vector<const AudioClip*> wanted;  // met unmade by the mixer (no threads)
    std::vector<const AudioClip*> todo;    // the scene's clips, shortest first
    size_t done = 0;
    uint64_t scene = 0;
    std::vector<std::shared_ptr<const SynthSound>> held;

    static void MakeAhead(const AudioClip* clip, std::shared_ptr<const SynthSound>& made) {
        if (clip->Streams()) {
            SoundBank::Loudest(clip->Name(), clip->Length());
        } else {
            made = clip->Sound();
        }
    }

    void Start() {
        std::lock_guard lock(m);
        stop = false;
        open = true;
#ifndef __EMSCRIPTEN__
        worker = std::thread([this] {
            std::unique_lock lock(m);
            for (;;) {
                wake.wait(lock, [this] { return stop || done < todo.size(); });
                if (stop) {
                    return;
                }
                const AudioClip* clip = todo[done++];
                const uint64_t of = scene;
                lock.unlock();
                std::shared_ptr<const SynthSound> made;
                MakeAhead(clip, made);
                lock.lock();
                if (made && of == scene) {
                    held.push_back(std::move(made));
                }
            }
        });
#endif
    }

    // The scene changed: `clips` are what it can play.
    void Scene(std::vector<const AudioClip*> clips) {
        std::stable_sort(clips.begin(), clips.end(), [](const AudioClip* a, const AudioClip* b) {
            return a->Length() < b->Length();
        });
        {
            std::lock_guard lock(m);
            held.clear();
            wanted.clear();
            todo = std::move(clips);
            done = 0;
            ++scene;
        }
        SoundBank::Trim();
        wake.notify_all();
    }

    void Want(const AudioClip* clip) {
        // The mixer reports an unmade clip each time it mixes it, so repeats are dropped here.
        if (std::find(wanted.begin(), wanted.end(), clip) == wanted.end()) {
            wanted.push_back(clip);
        }
    }

    // True once nothing is left to make (no threads: the caller's thread).
    bool Make(double budgetSeconds) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(budgetSeconds);
        auto left = [&] { return std::chrono::duration<double>(until - Clock::now()).count(); };
        auto make = [&](const AudioClip* clip) {
            if (clip->Streams()) {
                SoundBank::Loudest(clip->Name(), clip->Length());
                return true;
            }
            if (!clip->MakeSome(left())) {
                return false;
            }
            if (auto made = clip->MadeSound()) {
                held.push_back(std::move(made));
            }
            return true;
        };
        // A clip the mixer met unmade is being heard: it is made whole now, so
        // that it sounds from the next frame (a short clip is a few
        // milliseconds of work), whatever the budget.
        for (const AudioClip* clip : wanted) {
            clip->MakeSome(1e9);
            if (auto made = clip->MadeSound()) {
                held.push_back(std::move(made));
            }
        }
        wanted.clear();
        while (done < todo.size() && left() > 0.0) {
            if (!make(todo[done])) {
                return false;
            }
            ++done;
        }
        return done == todo.size();
    }

    ~Preparer() {
        Finish();
    }

    void Finish() {
        {
            std::lock_guard lock(m);
            stop = true;
            open = false;
            wanted.clear();
            todo.clear();
            done = 0;
            held.clear();
        }
        wake.notify_all();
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
    Prep().Start();
    AudioMixer& mixer = AudioMixer::Start(std::move(stream));
#ifdef __EMSCRIPTEN__
    mixer.SetClipsMadeLater([](const AudioClip* clip) { Prep().Want(clip); });
#endif
    mixer.SetSceneChanged([] { Prep().Scene(AudioClip::TakeNamed()); });
    Prep().Scene(AudioClip::TakeNamed());
    return true;
}

void AudioDevice::Stop() {
    Prep().Finish();
    Engine* engine = Engine::TryCurrent();
    if (AudioMixer* mixer = engine ? engine->FindSystem<AudioMixer>() : nullptr) {
        mixer->SetSceneChanged(nullptr);
        mixer->SetClipsMadeLater(nullptr);
    }
    AudioMixer::Stop();
}

bool AudioDevice::MakeClips(double budgetSeconds) {
    return Prep().open && Prep().Make(budgetSeconds);
}

}  // namespace platform
