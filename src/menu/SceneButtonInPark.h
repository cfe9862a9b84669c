#pragma once
// A ride button on a park board: choosing it loads its ride at once, through
// the park's ParkButtonController. The park's coaster ordering sets its ride,
// caption and picture.
#include <string>

#include "menu/CoastersOrder.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SceneButtonInPark : public platform::Script {
  public:
    // The scene this button loads.
    std::string sceneName;
    // The button's picture and caption; each may be empty.
    platform::Ref<platform::Image> image;
    platform::Ref<platform::Text> label;

    // Takes the ride of `data`: its scene name, picture (when both pictures
    // exist) and caption. Null changes nothing.
    void SetSceneButtonParams(const zentik::CoastersOrder::Param* data);
    // Hands this button to the scene's ParkButtonController; a park without
    // one does nothing (bound to the button's control).
    void OnClick();
};
