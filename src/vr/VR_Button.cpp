// The dwell and the lock each keep their own clock and wait exactly one
// frame's worth of scaled time per step, so a time scale of 0 freezes them
// and a 1 s dwell at 60 frames per second fires 60 frames after the gaze
// arrived. Both compare with a tolerance of a microsecond: a sum of frame
// times must not slip a frame.
#include "vr/VR_Button.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "vr/detail/Reached.h"

using namespace platform;
using vr::detail::Reached;

REGISTER_SCRIPT(VR_Button, field("LoadImage", &VR_Button::LoadImage),
                field("EventToInvoke", &VR_Button::EventToInvoke),
                field("isLoadStarted", &VR_Button::isLoadStarted),
                field("loadTime", &VR_Button::loadTime), field("lockTime", &VR_Button::lockTime),
                field("currentLockTime", &VR_Button::currentLockTime), field("VR", &VR_Button::VR),
                method("ShowDebug", &VR_Button::ShowDebug), routine("Dwell", &VR_Button::Dwell),
                routine("Lock", &VR_Button::Lock));

void VR_Button::OnStart() {
    VR =
        PreferenceStore::Current().GetInt("VRMode", 0) == 1 || SceneManager::ActiveName() == "Test";
}

void VR_Button::OnEnable() {
    SetFill(0.0f);
}

void VR_Button::SetFill(float amount) {
    if (LoadImage) {
        LoadImage->SetFillAmount(amount);
    }
}

void VR_Button::ShowDebug(std::string text) {
    Log::Debug(text + " on: " + Owner().Name());
}

void VR_Button::OnPointerEnter(const PointerEventData&) {
    if (!VR || currentLockTime > 0.0f) {
        return;
    }
    isLoadStarted = true;
    // A gaze that left and came back within one frame would otherwise leave
    // the old dwell running beside the new one, and the button fire twice.
    StopRoutine(dwell_);
    dwell_ = StartRoutine(Dwell());
}

void VR_Button::OnPointerExit(const PointerEventData&) {
    isLoadStarted = false;
}

void VR_Button::OnPointerTap(const PointerEventData&) {
    EventToInvoke.Invoke();
}

Routine VR_Button::Dwell() {
    double elapsed = 0.0;
    for (;;) {
        if (!isLoadStarted) {
            SetFill(0.0f);
            co_return;
        }
        const double frame = Time::Delta();
        elapsed += frame;
        SetFill(static_cast<float>(elapsed / loadTime));
        co_await Wait(frame);
        if (Reached(elapsed, loadTime)) {
            isLoadStarted = false;
            SetFill(0.0f);
            EventToInvoke.Invoke();
            StartRoutine(Lock());
            co_return;
        }
    }
}

Routine VR_Button::Lock() {
    double left = lockTime;
    currentLockTime = lockTime;
    while (!Reached(0.0, left)) {
        const double frame = Time::Delta();
        left -= frame;
        currentLockTime = Reached(0.0, left) ? 0.0f : static_cast<float>(left);
        co_await Wait(frame);
    }
    currentLockTime = 0.0f;
}
