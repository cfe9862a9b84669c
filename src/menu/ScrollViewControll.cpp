/*
 * Turns the scroll bar's value into the choice of one of three buttons. ScrollBy and Pick only
 * move the bar; the bar's value change then leads to OnMainScrollBarChange, which sets both
 * usability and scale. OnStart adds the helper scripts to the buttons and the canvas, and the back
 * key is held from OnEnable to OnDisable.
 */
#include "menu/ScrollViewControll.h"

#include "menu/CanvasFitToView.h"
#include "menu/MenuCard.h"
#include "menu/detail/MenuControls.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

REGISTER_SCRIPT(ScrollViewControll, field("MainScrollBar", &ScrollViewControll::MainScrollBar),
                field("MainButtons", &ScrollViewControll::MainButtons),
                method("OnMainScrollBarChange", &ScrollViewControll::OnMainScrollBarChange),
                method("MainScrollBarTrigger", &ScrollViewControll::MainScrollBarTrigger),
                method("ScrollBy", &ScrollViewControll::ScrollBy),
                method("Pick", &ScrollViewControll::Pick));

namespace {

constexpr float kPickedScale = 1.1f;

}  // namespace

void ScrollViewControll::OnMainScrollBarChange() {
    if (!MainScrollBar) {
        return;
    }
    // The picked index runs from 0 to 2, so any other count is refused before a button is touched.
    if (MainButtons.size() != 3) {
        Log::Error("ScrollViewControll " + Owner().Path() + ": MainButtons holds " +
                   std::to_string(MainButtons.size()) + " buttons, not the three main ones");
        return;
    }
    const float v = MainScrollBar->Value();
    // The thresholds belong to the outer buttons: 0.3 is the left one, 0.7 the right one.
    const size_t picked = v <= 0.3f ? 0 : (v >= 0.7f ? 2 : 1);
    for (size_t i = 0; i < MainButtons.size(); ++i) {
        Button* button = MainButtons[i].Get();
        if (!button) {
            continue;
        }
        menu::detail::SetControlUsable(button->Owner(), i == picked);
        // The scale is set outright rather than multiplied, so repeated changes never make a
        // button grow further; a scale given in the scene is overwritten.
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

void ScrollViewControll::Pick(int index) {
    if (MainScrollBar && index >= 0 && index <= 2) {
        // Indexes 0, 1 and 2 give 0, 0.5 and 1, which the thresholds 0.3 and 0.7 map back to the
        // same buttons.
        MainScrollBar->SetValue(0.5f * static_cast<float>(index));
    }
}

void ScrollViewControll::OnStart() {
    for (size_t i = 0; i < MainButtons.size(); ++i) {
        Button* button = MainButtons[i].Get();
        // An object that already has a MenuCard is skipped, so a card set in the scene keeps its
        // own index and chooser.
        if (!button || button->Owner().GetComponent<MenuCard>()) {
            continue;
        }
        MenuCard* card = button->Owner().AddComponent<MenuCard>();
        card->index = static_cast<int>(i);
        card->chooser = this;
    }
    if (!Owner().GetComponent<CanvasFitToView>()) {
        Owner().AddComponent<CanvasFitToView>();
    }
}

void ScrollViewControll::OnEnable() {
    back_.Add(BackKey::kPanel, "ScrollViewControll", [this] { return Back(); });
}

void ScrollViewControll::OnDisable() {
    back_.Clear();
}

bool ScrollViewControll::Back() {
    SceneObject* back = SceneObject::Find("BackButton");
    auto* control = back ? back->GetComponent<VR3DMenuButton>() : nullptr;
    // A control is found only when the object is, so the object needs no null test of its own. A
    // missing, hidden or unusable button returns false and its action does not run.
    if (!control || !back->ActiveInHierarchy() || !control->interactable) {
        return false;
    }
    control->OnClick.Invoke();
    return true;
}
