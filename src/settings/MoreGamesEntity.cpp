/*
 * Reads a more-games list by the JSON record rules; a JsonError becomes a failed field read, and
 * `out` then keeps its earlier value.
 */
#include "settings/MoreGamesEntity.h"

bool platform::FieldTraits<zentik::MoreGamesEntity>::Read(const nlohmann::json& j,
                                                          zentik::MoreGamesEntity& out,
                                                          FieldContext& ctx) {
    try {
        out = platform::io::FromJsonValue<zentik::MoreGamesEntity>(j);
        return true;
    } catch (const platform::io::JsonError& e) {
        ctx.Fail(e.what());
        return false;
    }
}
