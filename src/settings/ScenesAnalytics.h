#pragma once
// The scene event: one event per loaded scene, named after the scene, with
// the display mode. Game thread only.
#include <string>

namespace zentik {

class ScenesAnalytics {
  public:
    // Queues the event `sceneName` with the text "mode" = `mode` ("VR" or
    // "3D"); nothing for an empty name.
    static void OnScene(const std::string& sceneName, const std::string& mode);
};

}  // namespace zentik
