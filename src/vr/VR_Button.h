#pragma once
// A world-space control with a timed gaze dwell: while the gaze rests on it
// a fill image grows over `loadTime`; when full the button fires and then
// ignores the gaze for `lockTime`. A tap fires it at once in either mode.
// The dwell works only where "VRMode" holds 1, or in the scene "Test".
// A button made not interactable shows the disabled tint on its own image
// and neither dwells nor fires on a tap until it is interactable again.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Script.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"

class VR_Button : public platform::Script,
                  public platform::PointerEnterHandler,
                  public platform::PointerExitHandler,
                  public platform::PointerTapHandler {
  public:
    // The dwell indicator; its fill runs from 0 to 1.
    platform::Ref<platform::Image> LoadImage;
    // What the button does when it fires.
    platform::SceneEvent EventToInvoke;
    // True while the gaze rests on the button during a dwell.
    bool isLoadStarted = false;
    // Dwell time, seconds of scaled game time.
    float loadTime = 1.0f;
    // Seconds after firing during which the gaze is ignored.
    float lockTime = 2.0f;
    // Seconds of lock left; 0 when the button is free.
    float currentLockTime = 0.0f;
    // Whether the gaze dwell works in this scene (set when the script starts).
    bool VR = false;
    // Whether the button can be used now (see above); set in the scene or by
    // SetInteractable.
    bool interactable = true;
    // The tint of the button's own image while it is not interactable.
    platform::Color disabledColor{0.62f, 0.62f, 0.62f, 0.55f};

    // Makes the button usable or not, with its tint; a running dwell stops.
    void SetInteractable(bool usable);

    // Writes `text` + " on: " + the object's name to the debug log.
    void ShowDebug(std::string text);

    // Fills over `loadTime` seconds while the gaze stays, then fires and locks.
    platform::Routine Dwell();
    // Counts `lockTime` seconds down in `currentLockTime`.
    platform::Routine Lock();

    void OnPointerEnter(const platform::PointerEventData& event) override;
    void OnPointerExit(const platform::PointerEventData& event) override;
    void OnPointerTap(const platform::PointerEventData& event) override;

    void OnEnable() override;
    void OnStart() override;

  private:
    void SetFill(float amount);
    void ApplyTint();
    platform::Color normalColor_{};
    bool tinted_ = false;
    platform::RoutineHandle dwell_;
};
