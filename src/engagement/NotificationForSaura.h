#pragma once
// The long-lived holder of the episode-announcement texts, in the eight menu
// languages, and of the menu language as it stood at the last pause or
// resume. Each time the application goes to the background it schedules the
// announcement of the next episode to open (EpisodeDays), for the morning of
// its day, in the menu's language: "New episode" / "Episode 4 is now
// avaible!" (the texts of its tables). It schedules each episode's once (the
// preference "AnnouncedEpisode") and cancels nothing.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Script.h"

class NotificationForSaura : public platform::Script {
  public:
    using Texts = std::array<std::string, 8>;

    // The menu language index read at the last pause or resume (0 until then).
    std::int32_t GetLanguageID() const { return LanguageID; }
    // The texts by language index; empty until the first frame.
    const Texts& GetNewEpisode() const { return NewEpisode; }
    const Texts& GetEpisode() const { return Episode; }
    const Texts& GetNowAvailable() const { return NowAvailable; }

    void OnCreate() override;
    void OnStart() override;
    void OnApplicationPause(bool paused) override;
    // Schedules the next episode's announcement unless it is pending already.
    void ScheduleNextEpisode();

  private:
    std::int32_t LanguageID = 0;
    Texts NewEpisode;
    Texts Episode;
    Texts NowAvailable;
};
