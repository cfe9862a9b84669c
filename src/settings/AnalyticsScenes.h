#pragma once
// The long-lived scene watcher: reports every loaded scene, with the display
// mode read from the preference "VRMode" ("VR" for any value but 0).
#include "platform/core/Scene.h"
#include "platform/core/Script.h"

class AnalyticsScenes : public platform::Script {
  public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SceneLoaded(const platform::SceneInfo& scene);
};
