#pragma once
// The gaze switch of walking: looked at for one second it turns from red to
// green (walking on) or back (walking off), plays its sound and raises
// OnMoveSwitch; a gaze that leaves earlier abandons the change.
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Color.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/render/Material.h"
#include "platform/ui/PointerEvents.h"

class MoveSwitch : public platform::Script,
                   public platform::PointerEnterHandler,
                   public platform::PointerExitHandler {
  public:
    static constexpr platform::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr platform::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

    // Played when a change completes; may be empty.
    platform::Ref<platform::AudioSource> audioSource;
    // Scale of the colour transition (the change always takes one second).
    float loadingTime = 3.0f;
    // Render order given to the switch's renderer, 0 to 32767.
    int sortingOrder = 32767;
    // Scaled game seconds when the current gaze began; 0 while no change runs.
    float startTime = 0.0f;
    platform::Color currentColor = kRed;
    platform::Color targetColor = kRed;
    float distCovered = 0.0f;
    float fractionOfJourney = 0.0f;

    // Raised when a change completes: true = walking is on.
    static platform::Notification<bool> OnMoveSwitch;

    // The gaze arrived / left (the gaze pointer's notifications, also by name).
    void GazeEnter();
    void GazeExit();

    void OnPointerEnter(const platform::PointerEventData& event) override;
    void OnPointerExit(const platform::PointerEventData& event) override;

    void OnEnable() override;
    void OnUpdate() override;

  private:
    std::shared_ptr<platform::Material> material_;
    double startPrecise_ = 0.0;  // startTime without float rounding
};
