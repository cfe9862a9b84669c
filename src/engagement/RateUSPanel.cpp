/*
 * Switches the rating panel through its opacity group while its object stays active, and pairs
 * showing with a back-key entry, which Shown() reads as the panel's state.
 */
#include "engagement/RateUSPanel.h"

#include "engagement/RateUS.h"
#include "platform/core/Registry.h"

REGISTER_SCRIPT(RateUSPanel, field("canvasGroup", &RateUSPanel::canvasGroup),
                method("Show", &RateUSPanel::Show), method("Hide", &RateUSPanel::Hide),
                method("OnRateClick", &RateUSPanel::OnRateClick),
                method("OnCloseClick", &RateUSPanel::OnCloseClick));

void RateUSPanel::Show() {
    if (canvasGroup) {
        canvasGroup->SetAlpha(1.0f);
        canvasGroup->SetBlocksRaycasts(true);
        // The prompt is over everything: the back key closes it first.
        back_.Add(platform::BackKey::kPrompt, "RateUSPanel", [this] {
            Hide();
            return true;
        });
    }
}

void RateUSPanel::Hide() {
    // Comes before the group test, so the back key is given up even when the group is gone.
    back_.Clear();
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0f);
        canvasGroup->SetBlocksRaycasts(false);
    }
}

void RateUSPanel::OnDisable() {
    // A disabled panel must not go on catching the back key.
    back_.Clear();
}

void RateUSPanel::OnRateClick() {
    RateUS::OnRatePressed();
}

void RateUSPanel::OnCloseClick() {
    Hide();
}
