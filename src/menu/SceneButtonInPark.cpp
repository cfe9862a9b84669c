/*
 * Connects a park button to the ride it stands for: SetSceneButtonParams fills in the ride, and
 * OnClick passes the whole button to the controller found in the scene.
 */
#include "menu/SceneButtonInPark.h"

#include "menu/ParkButtonController.h"
#include "menu/detail/RideOrder.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

REGISTER_SCRIPT(SceneButtonInPark, field("sceneName", &SceneButtonInPark::sceneName),
                field("image", &SceneButtonInPark::image),
                field("label", &SceneButtonInPark::label),
                method("OnClick", &SceneButtonInPark::OnClick));

void SceneButtonInPark::SetSceneButtonParams(const zentik::CoastersOrder::Param* data) {
    menu::detail::TakeRide(*this, data);
}

void SceneButtonInPark::OnClick() {
    // Looked up on each click, so no reference to the controller has to be kept.
    if (auto* controller = platform::SceneObject::FindFirstOfType<ParkButtonController>()) {
        controller->OnPress(*this);
    }
}
