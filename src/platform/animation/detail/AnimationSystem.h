#pragma once
// The animation share of frame step 9: every enabled animator on an active
// object takes its state-machine step, then every enabled clip player its
// clip step. Components join in OnEnable and leave in OnDisable; leaving
// during the step only empties a slot, and the list is compacted after it,
// so hooks, events and scripts may enable, disable or destroy anything.
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class Animator;
class ClipPlayer;

class AnimationSystem final : public EngineSystem {
  public:
    void Animate(double dt) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(ClipPlayer* player);
    void Remove(ClipPlayer* player);

    // The system of the live engine, made on first use.
    static AnimationSystem& Get() { return Engine::Current().System<AnimationSystem>(); }
    // The system if the engine has one (leaving components during shutdown).
    static AnimationSystem* Find();

  private:
    template <class T>
    struct Members {
        std::vector<T*> items;
        bool dirty = false;
    };
    template <class T>
    void Join(Members<T>& members, T* item);
    template <class T>
    void Leave(Members<T>& members, T* item);
    template <class T>
    static void Compact(Members<T>& members);

    Members<Animator> animators_;
    Members<ClipPlayer> players_;
    bool iterating_ = false;
};

}  // namespace platform
