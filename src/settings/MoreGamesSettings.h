#pragma once
// The remote more-games list and how often the panel opens by itself.
#include <memory>
#include <string>

#include "settings/MoreGamesEntity.h"
#include "settings/RemoteSettingsBase.h"

namespace zentik {

class MoreGamesSettings : public RemoteSettingsBase {
  public:
    // True once a non-empty "more_games_data" has been read; false again for an empty one.
    static bool IsMoreGamesOn;
    // The list last read; none until then.
    static std::shared_ptr<MoreGamesEntity> Data;
    // Remote "more_games_show_every" (low 32 bits).
    static std::int32_t more_games_show_every;

    // Set in the scene; nothing reads it.
    MoreGamesEntity defaultValues;
    // The last text read from "more_games_data".
    std::string more_games_json;

    void OnCreate() override;
    void Setup() override;
};

}  // namespace zentik
