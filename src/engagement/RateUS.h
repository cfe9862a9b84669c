#pragma once
// The rating prompt. Every menu visit is counted in the preference
// "VisitCounter" (saved at once); from the third visit on, every n-th visit
// (n the remote "rate_show_every_menu"; 0 never) shows the rating panel on a
// device with a gyroscope, until the player has pressed rate once ("Rate" 1).
// Besides, the prompt waits until the player has seen a ride or an episode to
// its end (PlayRecord), and shows at most once in kPromptGapDays (the
// preference "RatePromptDay" keeps the day it last showed).
#include <cstdint>

#include "engagement/RateUSPanel.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class RateUS : public platform::Script {
  public:
    // The last RateUS created; empty once it is destroyed.
    static platform::Ref<RateUS> instance;

    static constexpr int kPromptGapDays = 3;

    // The panel to show; set in the scene.
    platform::Ref<RateUSPanel> rateUsPanel;
    // The preference "Rate" as read at this visit.
    std::int32_t rate = 0;
    // The number of this visit.
    std::int32_t visitCounter = 0;

    // Bound to the panel's rate button: while a RateUS exists, stores "Rate" 1
    // (not saved at once) and opens the game's own store page.
    static void OnRatePressed();
    // Whether this visit shows the panel.
    bool CanShow() const;
    // Shows the panel (and keeps the day it did).
    void ShowWindow();
    // Reads "Rate", counts this visit and saves the count.
    void SetValues();

    void OnCreate() override;
    void OnEnable() override;
};
