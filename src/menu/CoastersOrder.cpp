/*
 * Looks up ride entries by scene name and parses them from scene data. Read turns one JSON object
 * into one Param for coastersData, and FindParams later scans that vector from the front.
 */
#include "menu/CoastersOrder.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

namespace zentik {

REGISTER_COMPONENT_AS(zentik::CoastersOrder, "CoastersOrder",
                      field("coastersData", &CoastersOrder::coastersData));

const CoastersOrder::Param* CoastersOrder::FindParams(std::string_view sceneName) const {
    for (const Param& entry : coastersData) {
        if (entry.sceneName == sceneName) {
            return &entry;
        }
    }
    Log::Error("Null at: " + std::string(sceneName));
    return nullptr;
}

}  // namespace zentik

// Members may be left out and then keep their empty defaults, but an unknown key fails the whole
// entry, so a misspelled name does not pass unnoticed. On failure the reason is left in ctx.
bool platform::FieldTraits<zentik::CoastersOrder::Param>::Read(const nlohmann::json& j,
                                                               zentik::CoastersOrder::Param& out,
                                                               FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    // Filled locally and moved to out at the end, so a failure halfway leaves out as it was.
    zentik::CoastersOrder::Param entry;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool read = false;
        if (it.key() == "sceneName") {
            read = FieldTraits<std::string>::Read(it.value(), entry.sceneName, ctx);
        } else if (it.key() == "labelText") {
            read = FieldTraits<std::string>::Read(it.value(), entry.labelText, ctx);
        } else if (it.key() == "sprite") {
            read = FieldTraits<std::shared_ptr<Texture>>::Read(it.value(), entry.sprite, ctx);
        } else {
            ctx.Fail("unknown member \"" + it.key() +
                     "\" (a ride entry has sceneName, labelText and sprite)");
            return false;
        }
        if (!read) {
            // Puts the member's name before the nested message, so the report for a bad picture
            // begins with "sprite: ".
            ctx.error = it.key() + ": " + ctx.error;
            return false;
        }
    }
    out = std::move(entry);
    return true;
}
