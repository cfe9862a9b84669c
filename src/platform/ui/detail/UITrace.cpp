/*
 * Traces the name of a shown texture, building the path and JSON only while the trace is enabled.
 */
#include "platform/ui/detail/UITrace.h"

namespace platform::detail {

void TracePicture(const Component& c, const Texture* texture) {
    if (Trace::Enabled()) {
        Trace::Emit("ui.picture", {{"path", c.Owner().Path()},
                                   {"value", texture ? nlohmann::json(texture->name) : nullptr}});
    }
}

}  // namespace platform::detail
