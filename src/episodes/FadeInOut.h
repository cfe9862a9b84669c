#pragma once
// Fades the view through the opacity of the canvas group on its own object:
// in from black over the scene's first 2 s, and, in a story episode, out to
// black again from the episode's own fade-out time on (its own table, a
// little apart from the scene-end times in "Epizode1", "Epizode2" and
// "Epizode8").
#include <optional>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/ui/CanvasGroup.h"

class FadeInOut : public platform::Script {
  public:
    // The canvas group of this object, fetched before the first frame.
    platform::Ref<platform::CanvasGroup> Group;
    // Seconds after the scene's start at which the fade-out begins.
    float time = 0.0f;

    // Tween handler: the group's opacity, 0 (clear) to 1 (black).
    void fadeIN(float val);
    // Waits `time` seconds of scaled game time, then fades out over 2 s.
    platform::Routine Faduj();

    // The fade-out time of episode `sceneName` (exact, case-sensitive), or none.
    static std::optional<float> FadeOutTime(std::string_view sceneName);

    void OnStart() override;
};
