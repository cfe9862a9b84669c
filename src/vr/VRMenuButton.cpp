/*
 * Lets a scene control load the "Menu" scene by method name.
 */
#include "vr/VRMenuButton.h"

#include "frame/SceneLoader.h"
#include "platform/core/Registry.h"

REGISTER_SCRIPT(VRMenuButton, method("ExitToMenu", &VRMenuButton::ExitToMenu));

void VRMenuButton::ExitToMenu() {
    SceneLoader::Load("Menu", 0.0f);
}
