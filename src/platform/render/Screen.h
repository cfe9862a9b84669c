#pragma once
// The phone screen's settings that the game changes: how soon it dims and
// sleeps without a touch, the frame rate the game asks for, and its size.
// Each set shows on the trace (screen.sleep, screen.fps), as the request to
// the phone it is. The values start afresh with every engine.
namespace platform {

class Screen {
  public:
    // Sleep timeouts besides a number of seconds.
    static constexpr int NeverSleep = -1;     // the screen never dims or sleeps
    static constexpr int SystemSetting = -2;  // the phone's own setting applies

    // Seconds without a touch before the screen sleeps, or NeverSleep /
    // SystemSetting (the start value).
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);

    // Frames per second the game asks for; -1 (the start value) lets the
    // platform choose.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Size in pixels; headless runs use 1920 x 1080 unless a window sets it.
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace platform
