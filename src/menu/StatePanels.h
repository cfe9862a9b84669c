#pragma once
// A state hook that shows and hides the panels of the object its animator
// runs on: entering its state activates the children named in `show` and
// deactivates those named in `hide` (paths below the animator's object,
// "Main" or "Movie/Boards"). The menu canvas's states use it for the panels
// that its triggers bring up and take away.
#include <string>
#include <vector>

#include "platform/animation/AnimationStateHook.h"

class StatePanels : public platform::AnimationStateHook {
  public:
    std::vector<std::string> show;
    std::vector<std::string> hide;

    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
};
