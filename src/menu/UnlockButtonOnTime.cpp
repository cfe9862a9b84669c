/*
 * Locks a button and runs a countdown routine that frees it. OnEnable locks, shows the widgets and
 * starts the routine; OnDisable stops it, which leaves the button locked until a later countdown
 * finishes.
 */
#include "menu/UnlockButtonOnTime.h"

#include <string>

#include "frame/FloatText.h"
#include "menu/detail/MenuControls.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(UnlockButtonOnTime, field("UnlockTime", &UnlockButtonOnTime::UnlockTime),
                field("counter", &UnlockButtonOnTime::counter),
                field("loadingBar", &UnlockButtonOnTime::loadingBar),
                routine("Countdown", &UnlockButtonOnTime::Countdown));

void UnlockButtonOnTime::OnEnable() {
    menu::detail::SetControlUsable(Owner(), false);
    SetWidgetsActive(true);
    StartRoutine(Countdown());
}

void UnlockButtonOnTime::OnDisable() {
    // Disabling the script alone must not leave a countdown running beside
    // the fresh one the next enable starts.
    StopAllRoutines();
}

void UnlockButtonOnTime::SetWidgetsActive(bool active) {
    if (counter) {
        counter->Owner().SetActive(active);
    }
    if (loadingBar) {
        loadingBar->Owner().SetActive(active);
    }
}

// Time advances in whole seconds, so a fractional UnlockTime is rounded up: 2.5 shows 2.5, 1.5 and
// 0.5 and frees the button after three waits. Zero or less skips the loop, so the division below
// never sees a zero.
Routine UnlockButtonOnTime::Countdown() {
    float i = 0.0f;
    while (i < UnlockTime) {
        if (counter) {
            counter->SetText(FloatText::Shortest(UnlockTime - i));
        }
        if (loadingBar) {
            loadingBar->SetFillAmount(1.0f - i / UnlockTime);
        }
        co_await Wait(1.0);
        i += 1.0f;
    }
    menu::detail::SetControlUsable(Owner(), true);
    SetWidgetsActive(false);
}
