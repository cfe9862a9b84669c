#pragma once
// Statics that belong to an engine: a script's static fields (`instance`,
// settings read from the remote configuration) and a module's file-level
// state. Each Engine starts with the values the variables had at program
// start and keeps its own while another engine is current, so two engines in
// one process (two test worlds) never see each other's, and a run never sees
// an earlier run's.
//
//   Ref<SoundManager> SoundManager::Instance;
//   REGISTER_ENGINE_STATICS(SoundManager::Instance);
//
// List a variable after its definition in the same file (its program-start
// value is taken then). A variable other threads use under a lock is listed
// with that lock, which is held while engines exchange it.
#include "platform/core/Macros.h"
#include "platform/core/detail/StaticSlot.h"

#define REGISTER_ENGINE_STATICS(...)                                              \
    static const bool DP_CONCAT(dpEngineStatics_, __COUNTER__) [[maybe_unused]] = \
        ::platform::detail::RegisterEngineStatics(__VA_ARGS__)

#define REGISTER_GUARDED_ENGINE_STATICS(mutex, ...)                               \
    static const bool DP_CONCAT(dpEngineStatics_, __COUNTER__) [[maybe_unused]] = \
        ::platform::detail::RegisterGuardedEngineStatics(mutex, __VA_ARGS__)
