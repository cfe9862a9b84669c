/*
 * Turns a click on the object's dwell-or-tap control into a remembered ride. OnEnable wires the
 * control to Choose, and Choose sets the canvas trigger and stores the scene name. The ride itself
 * comes from SetSceneButtonParams, which shares its copying code with the park's buttons.
 */
#include "menu/SceneButtonInMenu.h"

#include "frame/SceneLoader.h"
#include "menu/detail/MenuControls.h"
#include "menu/detail/RideOrder.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

REGISTER_SCRIPT(SceneButtonInMenu, field("triggerName", &SceneButtonInMenu::triggerName),
                field("sceneName", &SceneButtonInMenu::sceneName),
                field("image", &SceneButtonInMenu::image),
                field("label", &SceneButtonInMenu::label),
                method("Choose", &SceneButtonInMenu::Choose));

void SceneButtonInMenu::OnEnable() {
    auto* control = GetComponent<VR3DMenuButton>();
    if (!control) {
        Log::Warning("SceneButtonInMenu " + Owner().Path() +
                     ": no VR3DMenuButton on the object, so nothing can choose it");
        return;
    }
    // A fresh event drops the listener of an earlier enable; without this, a second enable would
    // make one click run Choose twice.
    control->OnClick = SceneEvent{};
    // The control may outlive this script (removed on its own).
    control->OnClick.AddListener([self = Ref<SceneButtonInMenu>(this)] {
        if (self) {
            self->Choose();
        }
    });
}

void SceneButtonInMenu::Choose() {
    menu::detail::SetCanvasTrigger(triggerName);
    SceneLoader::SetSceneName(sceneName);
}

void SceneButtonInMenu::SetSceneButtonParams(const zentik::CoastersOrder::Param* data) {
    menu::detail::TakeRide(*this, data);
}
