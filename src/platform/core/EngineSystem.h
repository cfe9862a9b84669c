#pragma once
// An engine module's share of the frame (physics, animation, audio, drawing,
// the services' pump). Systems are made on first use through Engine::System<T>()
// and live as long as the engine; within each stage they run in ascending
// Order().
#include "platform/core/Scene.h"

namespace platform {

// A module's share of the frame. Systems run in ascending Order() in each stage.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }
    // Right after the clock advanced (step 1), every frame, also while the
    // application is paused; the frame's scripts have not run yet.
    virtual void FrameBegin() {}
    // Step 4, after the scripts' fixed update, `dt` seconds of scaled time.
    virtual void FixedStep(double /*dt*/) {}
    // Step 5.
    virtual void Input() {}
    // Step 9, `dt` seconds of scaled time.
    virtual void Animate(double /*dt*/) {}
    // Step 11, after the scripts' debug overlay pass.
    virtual void Draw() {}
    // True while this system shows the debug overlay's labels (a window that
    // draws them). The scripts' overlay pass runs only while one does, or
    // while the trace listens (it reports the labels).
    virtual bool ShowsOverlay() const { return false; }
    // Right after a scene's objects were destroyed.
    virtual void SceneUnloaded(const SceneInfo& /*scene*/) {}
};

}  // namespace platform
