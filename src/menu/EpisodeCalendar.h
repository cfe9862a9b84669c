#pragma once
// The movie panel's calendar: before the panel's boards are shown it brings
// "DayCount" up to date (EpisodeDays), and it shows the boards of episodes
// not yet open as locked: visible, dimmed, not usable, their caption
// followed by the day they open in the menu's language ("Episode 7" over
// "from 2027-01-09"). Boards of open episodes are left to VRMovieController.
// It goes on the movie panel's object, beside VRMovieController.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class EpisodeCalendar : public platform::Script {
  public:
    // The episodes' boards in order, episode 1 first; set in the scene.
    std::vector<platform::Ref<platform::SceneObject>> boards;

    // "from" in menu language `language` (0 to 7), before a date.
    static std::string FromWord(int language);

  protected:
    void OnCreate() override;
    void OnEnable() override;

  private:
    int dayCount_ = 3;
};
