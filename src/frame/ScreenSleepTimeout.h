#pragma once
// Keeps the screen awake for the whole run: a player may hold the phone in a
// viewer for minutes without touching it. The object outlives scene loads
// and, on every change of the active scene, sets the screen never to sleep
// again, whatever a scene did to it.
//
// Only the first guard of a run stays: a scene that carries one (the menu,
// visited again and again) would otherwise add one more long-lived object
// per visit; a later copy removes its object at once.
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class ScreenSleepTimeout : public platform::Script {
  public:
    // The guard that lives across loads; empty until the first is created.
    static platform::Ref<ScreenSleepTimeout> instance;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool duplicate_ = false;
};
