#pragma once
// Opacity and pointer behaviour of a whole user-interface subtree. While
// enabled, a group multiplies the opacity of what lies below it, makes the
// controls below it non-interactable when `interactable` is off, and lets
// the pointer through its content when `blocksRaycasts` is off. A group with
// `ignoreParentGroups` stops the groups above it from counting.
#include "platform/core/Component.h"
#include "platform/render/Faded.h"
#include "platform/ui/detail/UIFields.h"

namespace platform {

class CanvasGroup : public Component, public Faded {
  public:
    // Opacity 0 to 1 (clamped). Traced as `ui.alpha` {path, value} on change.
    float Alpha() const { return alpha_; }
    // Traced as `ui.interactable` {path, value} on change.
    // Alpha fades drive the group's opacity.
    float GetAlpha() const override { return alpha_; }
    void SetAlpha(float alpha) override;
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // Whether the enabled groups on `object` and above let its controls be
    // used.
    static bool AllowInteraction(const SceneObject& object);
    // Whether they let the pointer reach `object`.
    static bool AllowRaycast(const SceneObject& object);
    // The opacity they give `object` (the product of their alphas).
    static float EffectiveAlpha(const SceneObject& object);

  private:
    template <class>
    friend struct detail::UIFields;
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace platform
