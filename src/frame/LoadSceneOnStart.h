#pragma once
// Scene data's way to move on by itself: loads `sceneName` through the scene
// loader `delay` seconds after the scene starts (the black intermediate scene
// returns to the menu with it).
#include <string>

#include "platform/core/Script.h"

class LoadSceneOnStart : public platform::Script {
  public:
    std::string sceneName = "Menu";
    float delay = 1.0f;  // seconds of game time

    void OnStart() override;
};
