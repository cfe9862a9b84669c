#pragma once
// The game's clock as scripts read it. Every value belongs to the frame being
// run: it changes only at the start of the next frame. Frame N of a run at a
// fixed rate of F frames per second has unscaled time N / F.
namespace platform {

struct TimeState {
    double time = 0.0;           // scaled seconds since the run started
    double unscaledTime = 0.0;   // real seconds since the run started
    double delta = 0.0;          // scaled seconds of this frame
    double unscaledDelta = 0.0;  // real seconds of this frame
    double scale = 1.0;          // scaled / real
    double fixedDelta = 0.02;    // seconds of scaled time per fixed (physics) step
    // The most scaled time one frame may advance, whatever the time scale or
    // the clock says (a stalled phone, a scale of 1e9): a frame always ends.
    double maxDelta = 1.0 / 3.0;
    double fixedTime = 0.0;      // scaled time of the fixed step being run
    double sceneLoadTime = 0.0;  // scaled time at which the active scene loaded
    long frameCount = 0;         // frames run so far, this one included
    bool inFixedStep = false;
};

class Time {
  public:
    // Scaled seconds since the run started (the fixed step's time inside one).
    static float Seconds();
    static double SecondsPrecise();
    // Scaled seconds of this frame (the fixed step inside one).
    static float Delta();
    static float UnscaledSeconds();
    static double UnscaledSecondsPrecise();
    static float UnscaledDelta();
    static float Scale();
    // Sets how fast game time runs against real time; 0 stops it.
    static void SetScale(float scale);
    static float FixedDelta();
    static void SetFixedDelta(float seconds);
    static long FrameCount();
    // Scaled seconds since the active scene was loaded.
    static float SinceSceneLoad();
};

}  // namespace platform
