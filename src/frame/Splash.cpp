/*
 * Requests the menu; without a live loader the delay is skipped.
 */
#include "frame/Splash.h"

#include "frame/SceneLoader.h"
#include "platform/core/Registry.h"

REGISTER_SCRIPT(Splash);

void Splash::OnStart() {
    SceneLoader::Load("Menu", 3.0f);
}
