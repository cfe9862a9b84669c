#pragma once
// The long-lived holder of the episode-announcement texts, in the eight menu
// languages, and of the menu language as it stood at the last pause or
// resume. It schedules and cancels nothing.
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

  private:
    std::int32_t LanguageID = 0;
    Texts NewEpisode;
    Texts Episode;
    Texts NowAvailable;
};
