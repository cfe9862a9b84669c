/*
 * Applies two lists of child paths when an animator state is entered. Paths are looked up anew on
 * each entry, and one that is not found is logged and skipped while the rest of the list still
 * applies.
 */
#include "menu/StatePanels.h"

#include "platform/animation/Animator.h"
#include "platform/animation/StateHookRegistration.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using namespace platform;

REGISTER_STATE_HOOK(StatePanels, field("show", &StatePanels::show),
                    field("hide", &StatePanels::hide));

namespace {

void SetPanels(Animator& animator, const StateInfo& state, const std::vector<std::string>& paths,
               bool active) {
    SceneObject& root = animator.Owner();
    for (const std::string& path : paths) {
        if (SceneObject* panel = root.FindChild(path)) {
            panel->SetActive(active);
        } else {
            Log::Warning("StatePanels of state \"" + std::string(state.Name()) + "\" on " +
                         root.Path() + ": no child \"" + path + "\"");
        }
    }
}

}  // namespace

void StatePanels::OnEntered(Animator& animator, const StateInfo& state, int) {
    // Hiding comes first, so a path named in both lists ends up active.
    SetPanels(animator, state, hide, false);
    SetPanels(animator, state, show, true);
}
