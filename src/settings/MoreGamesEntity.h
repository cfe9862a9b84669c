#pragma once
// The remote more-games list, read from the JSON text of "more_games_data".
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/io/Json.h"
#include "settings/Params.h"

namespace zentik {

struct MoreGamesEntity {
    // One entry per button of the more-games panel.
    std::vector<Params> games;
};

DP_JSON_RECORD(MoreGamesEntity, games)

}  // namespace zentik

// Scene data gives a MoreGamesEntity as the same JSON object the remote text holds.
template <>
struct platform::FieldTraits<zentik::MoreGamesEntity> {
    static constexpr const char* kKind = "a more-games list ({\"games\": [...]})";
    static bool Read(const nlohmann::json& j, zentik::MoreGamesEntity& out, FieldContext& ctx);
    static void Remap(zentik::MoreGamesEntity&, const CloneMap&) {}
};
