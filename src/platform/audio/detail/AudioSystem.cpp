/*
 * Keeps the list of enabled audio sources and steps them once per Animate(). Each source stores
 * its own slot in systemIndex_, -1 when unlisted, so leaving needs no search. Slots emptied during
 * the walk stay null until Compact() closes the gaps.
 */
#include "platform/audio/detail/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {

AudioSystem* AudioSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSystem<AudioSystem>() : nullptr;
}

void AudioSystem::Add(AudioSource* source) {
    if (source->systemIndex_ >= 0) {
        return;
    }
    source->systemIndex_ = static_cast<int>(sources_.size());
    sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    if (source->systemIndex_ < 0) {
        return;
    }
    // Emptied rather than erased: erasing would shift the sources that Animate() is still walking
    // over.
    sources_[static_cast<size_t>(source->systemIndex_)] = nullptr;
    source->systemIndex_ = -1;
    dirty_ = true;
    if (!iterating_) {
        Compact();
    }
}

void AudioSystem::Compact() {
    if (!dirty_) {
        return;
    }
    size_t out = 0;
    // Compacts in place and keeps the order: `out` never passes the slot being read. [a, null, b]
    // becomes [a, b], and b's index goes from 2 to 1.
    for (AudioSource* s : sources_) {
        if (s) {
            s->systemIndex_ = static_cast<int>(out);
            sources_[out++] = s;
        }
    }
    sources_.resize(out);
    dirty_ = false;
}

void AudioSystem::Animate(double /*dt*/) {
    const double now = Engine::Current().GetTime().time;
    iterating_ = true;
    for (AudioSource* s : sources_) {
        if (!s) {
            continue;
        }
        s->Sync(now);
        if (s->volume != s->tracedVolume_) {
            s->tracedVolume_ = s->volume;
            if (Trace::Enabled()) {
                Trace::Emit("audio.volume", {{"path", s->Owner().Path()}, {"volume", s->volume}});
            }
        }
    }
    iterating_ = false;
    Compact();
}

}  // namespace platform
