/*
 * Brings the remote more-games text and its interval into static fields. Setup stores both first
 * and only then judges the text: an empty one switches the flag off, a readable list replaces the
 * games and switches it on, and a malformed one or JSON null leaves list and flag alone.
 */
#include "settings/MoreGamesSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

namespace zentik {

bool MoreGamesSettings::IsMoreGamesOn = false;
std::shared_ptr<MoreGamesEntity> MoreGamesSettings::Data;
std::int32_t MoreGamesSettings::more_games_show_every = 2;

REGISTER_COMPONENT_AS(zentik::MoreGamesSettings, "MoreGamesSettings",
                      base<zentik::RemoteSettingsBase>(),
                      field("defaultValues", &MoreGamesSettings::defaultValues),
                      field("more_games_json", &MoreGamesSettings::more_games_json));
REGISTER_ENGINE_STATICS(MoreGamesSettings::IsMoreGamesOn, MoreGamesSettings::Data,
                        MoreGamesSettings::more_games_show_every);

void MoreGamesSettings::OnCreate() {
    AddDefault("more_games_data", std::string());
    AddDefault("more_games_show_every", std::int32_t{2});
}

void MoreGamesSettings::Setup() {
    more_games_json = GetString("more_games_data");
    // Keeps the low 32 bits of the 64-bit value: 4294967298 (2^32 + 2) becomes 2. This happens
    // before the list is read, so a rejected list does not hold back the interval.
    more_games_show_every =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLong("more_games_show_every")));
    if (more_games_json.empty()) {
        // Only the flag changes; Data still holds the list read before.
        IsMoreGamesOn = false;
        return;
    }
    std::optional<MoreGamesEntity> read;
    try {
        read = FromJson<MoreGamesEntity>(more_games_json);
    } catch (const io::JsonError& e) {
        Log::Warning(std::string("MoreGamesSettings: the remote \"more_games_data\" is not a "
                                 "more-games list (") +
                     e.what() + "); the more-games state stays as it was");
        return;
    }
    // The JSON text null reads as no list without throwing.
    if (!read) {
        return;
    }
    // The entity is created once and later refilled in place, so holders of the shared pointer see
    // the new games.
    if (!Data) {
        Data = std::make_shared<MoreGamesEntity>();
    }
    Data->games = std::move(read->games);
    IsMoreGamesOn = true;
}

}  // namespace zentik
