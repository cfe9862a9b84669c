#pragma once
// The menu scene's controller: the VR loading bar and the preload option.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class MenuController : public platform::Script {
  public:
    // The menu controller of the current menu scene.
    static platform::Ref<MenuController> instance;

    // The option last passed to PreloadGameVR.
    std::string opcja;
    // The loading bar shown in VR mode.
    platform::Ref<platform::SceneObject> loadingBarVR;

    // Stores `Opcja`, shows the VR loading bar and starts the routine "loadGame".
    void PreloadGameVR(std::string Opcja);
    // Loads the scene named by `opcja` through the loader (when it is one).
    platform::Routine loadGame();

    void OnCreate() override;
    void OnStart() override;
};
