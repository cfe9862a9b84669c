/*
 * Steps the animators and then the clip players once per call of Animate, and keeps the two member
 * lists intact while those steps change them. Each member stores its own slot number in
 * systemIndex_, which makes leaving a direct access and shows whether it has joined at all. Slots
 * emptied during a step stay in place until both loops are done.
 */
#include "platform/animation/detail/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"

namespace platform {

AnimationSystem* AnimationSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSystem<AnimationSystem>() : nullptr;
}

template <class T>
void AnimationSystem::Join(Members<T>& members, T* item) {
    // A negative index means not joined, so joining twice does not add a second slot.
    if (item->systemIndex_ >= 0) {
        return;
    }
    item->systemIndex_ = static_cast<int>(members.items.size());
    members.items.push_back(item);
}

template <class T>
void AnimationSystem::Leave(Members<T>& members, T* item) {
    if (item->systemIndex_ < 0) {
        return;
    }
    // Emptying the slot instead of erasing it keeps the indices of the others, and the position of
    // a running loop, valid.
    members.items[static_cast<size_t>(item->systemIndex_)] = nullptr;
    item->systemIndex_ = -1;
    members.dirty = true;
    if (!iterating_) {
        Compact(members);
    }
}

template <class T>
void AnimationSystem::Compact(Members<T>& members) {
    if (!members.dirty) {
        return;
    }
    // Closes gaps in order and renumbers: [a, null, c] becomes [a, c], and c's index goes from 2
    // to 1.
    size_t out = 0;
    for (T* item : members.items) {
        if (item) {
            item->systemIndex_ = static_cast<int>(out);
            members.items[out++] = item;
        }
    }
    members.items.resize(out);
    members.dirty = false;
}

void AnimationSystem::Add(Animator* animator) {
    Join(animators_, animator);
}
void AnimationSystem::Remove(Animator* animator) {
    Leave(animators_, animator);
}
void AnimationSystem::Add(ClipPlayer* player) {
    Join(players_, player);
}
void AnimationSystem::Remove(ClipPlayer* player) {
    Leave(players_, player);
}

void AnimationSystem::Animate(double dt) {
    const long frame = Engine::Current().GetTime().frameCount;
    iterating_ = true;
    // Members that join during the step take their first step next frame.
    const size_t animators = animators_.items.size();
    // Goes by index because a member joining during a step may make the vector reallocate, which
    // would invalidate iterators.
    for (size_t i = 0; i < animators; ++i) {
        if (Animator* a = animators_.items[i]) {
            a->Step(dt, frame);
        }
    }
    // Counted after the animators' loop, so a player that an animator's step added is stepped in
    // this same call.
    const size_t players = players_.items.size();
    for (size_t i = 0; i < players; ++i) {
        if (ClipPlayer* p = players_.items[i]) {
            p->Step(dt, frame);
        }
    }
    iterating_ = false;
    Compact(animators_);
    Compact(players_);
}

}  // namespace platform
