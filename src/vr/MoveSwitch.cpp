// The change runs on the scene clock: it completes in the first frame whose
// time is one second (within a microsecond) after the gaze began, whatever
// `loadingTime` says, since the distance and the journey both scale by it.
#include "vr/MoveSwitch.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "vr/detail/Reached.h"

using namespace platform;

// Static, so all switches share it; the bool tells listeners the new colour but not which switch
// changed.
Notification<bool> MoveSwitch::OnMoveSwitch;

REGISTER_SCRIPT(MoveSwitch, field("audioSource", &MoveSwitch::audioSource),
                field("loadingTime", &MoveSwitch::loadingTime),
                field("sortingOrder", &MoveSwitch::sortingOrder),
                field("currentColor", &MoveSwitch::currentColor),
                field("targetColor", &MoveSwitch::targetColor),
                method("GazeEnter", &MoveSwitch::GazeEnter),
                method("GazeExit", &MoveSwitch::GazeExit));

namespace {

// `t` is clamped because a frame can land after the end of the change, and the colour must not
// overshoot `b`.
Color Blend(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void MoveSwitch::OnEnable() {
    if (auto* renderer = GetComponent<Renderer>()) {
        renderer->sortingOrder = std::clamp(sortingOrder, 0, 32767);
        material_ = renderer->GetMaterial();
    }
}

void MoveSwitch::OnPointerEnter(const PointerEventData& event) {
    if (event.gaze) {
        GazeEnter();
    }
}

void MoveSwitch::OnPointerExit(const PointerEventData& event) {
    if (event.gaze) {
        GazeExit();
    }
}

// Any current colour other than red leads to red. The start is kept twice: `startTime` marks a
// change as running, while the double serves the elapsed time without float rounding.
void MoveSwitch::GazeEnter() {
    startPrecise_ = Time::SecondsPrecise();
    startTime = static_cast<float>(startPrecise_);
    targetColor = currentColor == kRed ? kGreen : kRed;
}

// Leaving early cancels the change. `currentColor` moves only on completion, so it still holds the
// colour to go back to.
void MoveSwitch::GazeExit() {
    startTime = 0.0f;
    startPrecise_ = 0.0;
    if (material_) {
        material_->SetColor(currentColor);
    }
}

void MoveSwitch::OnUpdate() {
    if (startTime == 0.0f) {
        return;
    }
    const double elapsed = Time::SecondsPrecise() - startPrecise_;
    distCovered = static_cast<float>(elapsed * loadingTime);
    // With loadingTime 4, half a second gives a distance of 2 and a fraction of 0.5. A loadingTime
    // of 0 would divide by zero, so it counts as the full way.
    fractionOfJourney = loadingTime != 0.0f ? distCovered / loadingTime : 1.0f;
    if (material_) {
        material_->SetColor(Blend(currentColor, targetColor, fractionOfJourney));
    }
    if (!vr::detail::Reached(elapsed * loadingTime, loadingTime)) {
        return;
    }
    // Clearing the start first keeps the next frame from completing the same change again.
    startTime = 0.0f;
    startPrecise_ = 0.0;
    currentColor = targetColor;
    distCovered = 0.0f;
    fractionOfJourney = 0.0f;
    if (material_) {
        material_->SetColor(currentColor);
    }
    if (audioSource) {
        audioSource->Play();
    }
    // Raised last, so listeners find the switch already in its new state; true means it turned
    // green.
    OnMoveSwitch.Raise(currentColor == kGreen);
}
