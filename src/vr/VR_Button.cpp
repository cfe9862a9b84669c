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
                field("interactable", &VR_Button::interactable),
                field("disabledColor", &VR_Button::disabledColor),
                method("SetInteractable", &VR_Button::SetInteractable),
                method("ShowDebug", &VR_Button::ShowDebug), routine("Dwell", &VR_Button::Dwell),
                routine("Lock", &VR_Button::Lock));

void VR_Button::OnStart() {
    VR =
        PreferenceStore::Current().GetInt("VRMode", 0) == 1 || SceneManager::ActiveName() == "Test";
}

void VR_Button::OnEnable() {
    SetFill(0.0f);
    ApplyTint();
}

void VR_Button::SetInteractable(bool usable) {
    interactable = usable;
    if (!usable) {
        isLoadStarted = false;
        StopRoutine(dwell_);
        SetFill(0.0f);
    }
    ApplyTint();
    // A disabled script takes no pointer notifications, so the reticle shows
    // no dwell ring over it either.
    SetEnabled(usable);
}

void VR_Button::ApplyTint() {
    auto* image = Owner().GetComponent<Image>();
    if (!image || image == LoadImage.Get()) {
        return;
    }
    if (!interactable && !tinted_) {
        normalColor_ = image->GetColor();
        const Color& t = disabledColor;
        image->SetColor({normalColor_.r * t.r, normalColor_.g * t.g, normalColor_.b * t.b,
                         normalColor_.a * t.a});
        tinted_ = true;
    } else if (interactable && tinted_) {
        image->SetColor(normalColor_);
        tinted_ = false;
    }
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
    if (!VR || !interactable || currentLockTime > 0.0f) {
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
    if (!interactable) {
        return;
    }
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
