/*
 * Couples the scroll bar to the three main buttons and to the canvas triggers. ScrollBy only
 * writes the bar's value; the buttons follow when the bar's value change calls
 * OnMainScrollBarChange.
 */
#include "menu/ScrollViewControll.h"

#include "menu/detail/MenuControls.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(ScrollViewControll, field("MainScrollBar", &ScrollViewControll::MainScrollBar),
                field("MainButtons", &ScrollViewControll::MainButtons),
                method("OnMainScrollBarChange", &ScrollViewControll::OnMainScrollBarChange),
                method("MainScrollBarTrigger", &ScrollViewControll::MainScrollBarTrigger),
                method("ScrollBy", &ScrollViewControll::ScrollBy));

namespace {

constexpr float kPickedScale = 1.1f;

}  // namespace

void ScrollViewControll::OnMainScrollBarChange() {
    if (!MainScrollBar) {
        return;
    }
    // The picked index runs from 0 to 2, so a list of another size is reported and left untouched.
    if (MainButtons.size() != 3) {
        Log::Error("ScrollViewControll " + Owner().Path() + ": MainButtons holds " +
                   std::to_string(MainButtons.size()) + " buttons, not the three main ones");
        return;
    }
    // Both limits count for the outer buttons: 0.3 picks index 0, 0.5 picks index 1 and 0.7 picks
    // index 2.
    const float v = MainScrollBar->Value();
    // The thresholds belong to the outer buttons: 0.3 is the left one, 0.7 the right one.
    const size_t picked = v <= 0.3f ? 0 : (v >= 0.7f ? 2 : 1);
    // Visits the unpicked buttons too, since the one picked before must lose its larger scale and
    // its usability. An empty entry is skipped without shifting the others' indices.
    for (size_t i = 0; i < MainButtons.size(); ++i) {
        Button* button = MainButtons[i].Get();
        if (!button) {
            continue;
        }
        menu::detail::SetControlUsable(button->Owner(), i == picked);
        const float scale = i == picked ? kPickedScale : 1.0f;
        button->Owner().SetLocalScale({scale, scale, scale});
    }
}

void ScrollViewControll::MainScrollBarTrigger(int target) {
    if (target == 1) {
        menu::detail::SetCanvasTrigger("MainIn");
    } else if (target == 0) {
        menu::detail::SetCanvasTrigger("MainOut");
    }
}

void ScrollViewControll::ScrollBy(float delta) {
    if (MainScrollBar) {
        MainScrollBar->SetValue(MainScrollBar->Value() + delta);
    }
}
