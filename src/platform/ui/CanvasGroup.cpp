/*
 * Answers what the groups on an object and its ancestors allow together. The two permission
 * queries and the opacity product share one upward walk and differ only in what they do with each
 * group; the alpha and interactable setters trace real changes only.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {
namespace {

// Calls `f` with each enabled group from `object` upwards, until a group
// that ignores its parents (included) or `f` returns false.
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* g = dynamic_cast<const CanvasGroup*>(o->ComponentAt(i));
            if (!g || !g->Enabled()) {
                continue;
            }
            if (!f(*g)) {
                return;
            }
            // The flag ends the walk only after this object's components are done, so further
            // groups on the same object still count. A disabled group was skipped above and cannot
            // stop it.
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) {
            return;
        }
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    // Clamped before comparing, so 1.5 on a group already at 1 changes and traces nothing.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == alpha_) {
        return;
    }
    alpha_ = alpha;
    detail::TraceUI("ui.alpha", *this, alpha_);
}

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable == interactable_) {
        return;
    }
    interactable_ = interactable;
    detail::TraceUI("ui.interactable", *this, interactable_);
}

bool CanvasGroup::AllowInteraction(const SceneObject& object) {
    bool allow = true;
    // The assignment is also the callback's result, so the first group that is off ends the walk
    // with false; with no enabled group the answer stays true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allow = g.interactable_; });
    return allow;
}

bool CanvasGroup::AllowRaycast(const SceneObject& object) {
    bool allow = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allow = g.blocksRaycasts_; });
    return allow;
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    // Returning true keeps the walk going, so alphas of 0.5 and 0.5 give 0.25.
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha_;
        return true;
    });
    return alpha;
}

template <>
struct detail::UIFields<CanvasGroup> {
    static constexpr auto alpha = &CanvasGroup::alpha_;
    static constexpr auto interactable = &CanvasGroup::interactable_;
    static constexpr auto blocksRaycasts = &CanvasGroup::blocksRaycasts_;
    static constexpr auto ignoreParentGroups = &CanvasGroup::ignoreParentGroups_;
};

using CanvasGroupFields = detail::UIFields<CanvasGroup>;
REGISTER_COMPONENT(CanvasGroup, field("alpha", CanvasGroupFields::alpha),
                   field("interactable", CanvasGroupFields::interactable),
                   field("blocksRaycasts", CanvasGroupFields::blocksRaycasts),
                   field("ignoreParentGroups", CanvasGroupFields::ignoreParentGroups));

}  // namespace platform
