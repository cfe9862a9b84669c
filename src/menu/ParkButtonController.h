#pragma once
// The park's side of its ride buttons: loads the chosen ride through the
// scene loader, at once.
#include "platform/core/Script.h"

class SceneButtonInPark;

class ParkButtonController : public platform::Script {
  public:
    // Loads `sceneButtonInPark`'s scene through the loader without delay.
    void OnPress(SceneButtonInPark& sceneButtonInPark);
};
