#pragma once
// Switches the scene's main light on when the scene starts; scenes keep it
// off in their data so that nothing lights up before it is needed.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class LightManager : public platform::Script {
  public:
    // The main light's object.
    platform::Ref<platform::SceneObject> mainLight;

    void OnStart() override;
};
