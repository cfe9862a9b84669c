/*
 * Holds the back key in two ways: one claim lasts while the script is enabled and opens the panel,
 * the other lasts while the question is asked and closes it.
 */
#include "menu/QuitPrompt.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(QuitPrompt, field("panel", &QuitPrompt::panel), method("Ask", &QuitPrompt::Ask),
                method("Confirm", &QuitPrompt::Confirm), method("Cancel", &QuitPrompt::Cancel));

void QuitPrompt::OnEnable() {
    if (panel) {
        panel->SetActive(false);
    }
    last_.Add(BackKey::kQuit, "QuitPrompt", [this] {
        Ask();
        return true;
    });
}

void QuitPrompt::OnDisable() {
    last_.Clear();
    asking_.Clear();
}

void QuitPrompt::Ask() {
    if (panel) {
        panel->SetActive(true);
    }
    asking_.Add(BackKey::kPrompt, "QuitPrompt", [this] {
        Cancel();
        return true;
    });
}

void QuitPrompt::Confirm() {
    BackKey::RequestQuit();
}

void QuitPrompt::Cancel() {
    // Asking() reads this handle, so clearing it ends the question even when no panel is set.
    asking_.Clear();
    if (panel) {
        panel->SetActive(false);
    }
}
