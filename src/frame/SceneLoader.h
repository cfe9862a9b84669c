#pragma once
// The long-lived scene loader: every menu choice and every exit to the menu
// goes through it. A load shows the loading image, waits the optional delay,
// leaves the VR runtime without a device, loads the scene in the background
// and lets it activate once loading is nearly complete (progress 0.9).
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class SceneLoader : public platform::Script {
  public:
    // The live loader; empty until the first loader is created.
    static platform::Ref<SceneLoader> instance;
    // The scene Load() without arguments loads; "Menu" at program start.
    static std::string futureSceneName;

    // Image shown while a scene loads; may be empty.
    platform::Ref<platform::SceneObject> loadingImage;

    // Loads `sceneName` after `delay` seconds of game time. Returns at once.
    static void Load(std::string_view sceneName, float delay);
    // Load(futureSceneName, 0).
    static void Load();
    // Stores the scene Load() will load; loads nothing.
    static void SetSceneName(std::string_view sceneName);
    static std::string GetActiveSceneName();

    // The load routine of one request (runs on the loader's object).
    platform::Routine LoadRoutine(std::string sceneName, float delay);

    // For scene events, which call methods of a loader object: the same as
    // the static Load(sceneName, 0) and SetSceneName(sceneName).
    void LoadNamed(std::string sceneName);
    void SetSceneNameOf(std::string sceneName);
    void LoadStored();

    void OnCreate() override;
};
