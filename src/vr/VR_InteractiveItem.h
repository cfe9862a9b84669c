#pragma once
// A world control that fires on a 100-frame gaze dwell in VR mode (a fresh
// dwell each time the gaze arrives; leaving stops it) and on a tap in either
// mode.
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Script.h"
#include "platform/ui/PointerEvents.h"

namespace Quillon::VR {

class VR_InteractiveItem : public platform::Script,
                           public platform::PointerEnterHandler,
                           public platform::PointerExitHandler,
                           public platform::PointerTapHandler {
  public:
    // What the item does when it fires.
    platform::SceneEvent EventToInvoke;

    // The pointer arrived / left; also reachable by name ("PointerEnter",
    // "PointerExit") for scenes that route other notifications here.
    void PointerEnter();
    void PointerExit();
    // Fires the item now.
    void Tap();

    // Counts frames 1 to 100 on the shared bar, then fires.
    platform::Routine Loading();

    void OnPointerEnter(const platform::PointerEventData& event) override;
    void OnPointerExit(const platform::PointerEventData& event) override;
    void OnPointerTap(const platform::PointerEventData& event) override;
};

}  // namespace Quillon::VR
