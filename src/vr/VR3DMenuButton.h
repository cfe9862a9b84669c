#pragma once
// A menu control that fires on a 100-frame gaze dwell in VR mode and on a
// click in 3D mode. The dwell drives the shared VRProgressBar; leaving the
// control pauses the dwell, and looking back resumes it where it stood. Once
// fired, the dwell is spent until the control is enabled again.
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Script.h"
#include "platform/ui/PointerEvents.h"

class VR3DMenuButton : public platform::Script,
                       public platform::PointerEnterHandler,
                       public platform::PointerExitHandler,
                       public platform::PointerClickHandler {
  public:
    // A non-interactable button ignores the pointer.
    bool interactable = true;
    // What the button does when it fires; may be empty.
    platform::SceneEvent OnClick;
    // The dwell of this enable (made when enabled, started at the first gaze).
    platform::RoutineHandle loadingCor;

    // Counts frames 1 to 100, showing 1 to 99 on the bar, then fires.
    platform::Routine Loading();

    void OnPointerEnter(const platform::PointerEventData& event) override;
    void OnPointerExit(const platform::PointerEventData& event) override;
    void OnPointerClick(const platform::PointerEventData& event) override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::Routine unstarted_;  // the dwell made at enable, until first run
};
