#pragma once
// The fixed durations of the story episodes, seconds from the scene's start
// until the end sequence begins ("Black" follows 2 s later).
#include <optional>
#include <string_view>

class EpisodeDurations {
  public:
    // Seconds of the episode `sceneName` (exact, case-sensitive), or none.
    static std::optional<float> Find(std::string_view sceneName);
    // Seconds of `sceneName`, 0 for a scene not in the table.
    static float Of(std::string_view sceneName);
    // Seconds after the scene's start when "Black" is requested.
    static constexpr float kBlackDelay = 2.0f;
};
