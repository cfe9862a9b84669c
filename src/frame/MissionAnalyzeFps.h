#pragma once
// The frame-rate probe: samples the frame rate ten times a second while the
// game runs at normal speed, keeps the average since the program started
// and the lowest rate seen once a scene has settled (after its first 8 s),
// and can show the three values at the top left of the screen.
#include <string>

#include "platform/core/Routine.h"
#include "platform/core/Script.h"

class MissionAnalyzeFps : public platform::Script {
  public:
    // Frames per second of the last sampled frame.
    float fps = 0.0f;
    // Frames since the program started divided by its real seconds.
    float fpsAvg = 0.0f;
    // The lowest sampled rate, counted once the scene has run for 8 s.
    float fpsLowest = 60.0f;
    // Whether the three values are drawn on screen.
    bool allowFpsCounter = false;

    // The sampling loop; runs from the script's first frame for its life.
    platform::Routine Sampling();

    void OnCreate() override;
    void OnStart() override;
    void OnDebugOverlay() override;

  private:
    platform::Routine sampling_;  // made at creation, started before the first frame
    // The overlay's lines, kept so that drawing them allocates nothing.
    std::string fpsLine_;
    std::string avgLine_;
    std::string lowLine_;
};
