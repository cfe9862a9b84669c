/*
 * Turns a menu option into a scene load. PreloadGameVR stores the option in the shared field
 * opcja, shows the bar and starts loadGame; loadGame then reads that field, not an argument, and
 * either passes it to SceneLoader or hides the bar again.
 */
#include "frame/MenuController.h"

#include "frame/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"

using namespace platform;

Ref<MenuController> MenuController::instance;

REGISTER_SCRIPT(MenuController, field("opcja", &MenuController::opcja),
                field("loadingBarVR", &MenuController::loadingBarVR),
                method("PreloadGameVR", &MenuController::PreloadGameVR),
                routine("loadGame", &MenuController::loadGame));
REGISTER_ENGINE_STATICS(MenuController::instance);

void MenuController::OnCreate() {
    // The newest controller replaces the one noted before.
    instance = this;
}

void MenuController::OnStart() {
    if (loadingBarVR) {
        loadingBarVR->SetActive(false);
    }
}

void MenuController::PreloadGameVR(std::string Opcja) {
    opcja = std::move(Opcja);
    if (loadingBarVR) {
        loadingBarVR->SetActive(true);
    }
    // The name has to match the routine entry in the registration above.
    StartRoutine("loadGame");
}

Routine MenuController::loadGame() {
    // The option names the scene to preload; anything else only shows the bar.
    if (SceneManager::InBuildTable(opcja)) {
        SceneLoader::Load(opcja, 0.0f);
    } else {
        Log::Warning("PreloadGameVR: \"" + opcja + "\" is not a scene of the build");
        if (loadingBarVR) {
            loadingBarVR->SetActive(false);
        }
    }
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}
