#pragma once
// Long-lived observer of scene loads: marks in the preferences that a scene
// other than the splash and the menu has been loaded.
#include "platform/core/Scene.h"
#include "platform/core/Script.h"

class ScenesLogger : public platform::Script {
  public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Seen(const platform::SceneInfo& scene);
};
