#pragma once
// The movie panel: shows as many movie boards as "DayCount" says (three
// unless stored otherwise), in display order; the others stay as the scene
// set them.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class VRMovieController : public platform::Script {
  public:
    // The movie boards, in display order.
    std::vector<platform::Ref<platform::SceneObject>> MoviesBoards;
    // How many boards are shown; read from "DayCount" when the panel starts.
    int DayCount = 3;

    void OnStart() override;
};
