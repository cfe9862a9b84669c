#pragma once
// An attraction button of the menu. Choosing it remembers the attraction's
// scene for the mode buttons (SceneLoader::SetSceneName) and plays the
// canvas trigger that brings up the mode choice; it loads nothing itself.
//
// Its button is the dwell-or-tap control on its object (VR3DMenuButton):
// each time this script is enabled it replaces every action of that
// control's click with its own.
#include <string>

#include "menu/CoastersOrder.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SceneButtonInMenu : public platform::Script {
  public:
    // Canvas trigger set on a click.
    std::string triggerName = "WybierajIn";
    // The scene this button leads to.
    std::string sceneName;
    // The button's picture and caption; each may be empty.
    platform::Ref<platform::Image> image;
    platform::Ref<platform::Text> label;

    // Takes the ride of `data`: its scene name, picture (when both pictures
    // exist) and caption. Null changes nothing.
    void SetSceneButtonParams(const zentik::CoastersOrder::Param* data);
    // What a click does: the canvas trigger, then the stored scene name.
    void Choose();

    void OnEnable() override;
};
