/*
 * Hands the pressed button's scene name to the scene loader, with zero as the second argument.
 */
#include "menu/ParkButtonController.h"

#include "frame/SceneLoader.h"
#include "menu/SceneButtonInPark.h"
#include "platform/core/Registry.h"

REGISTER_SCRIPT(ParkButtonController);

void ParkButtonController::OnPress(SceneButtonInPark& sceneButtonInPark) {
    SceneLoader::Load(sceneButtonInPark.sceneName, 0.0f);
}
