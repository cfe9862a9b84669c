/*
 * Parses one layer's draw distance from a JSON object, rejecting unknown members and layers out of
 * range with a reason left in the context.
 */
#include "menu/LayerDrawDistance.h"

#include <string>

#include "platform/render/Camera.h"

using namespace platform;

bool platform::FieldTraits<LayerDrawDistance>::Read(const nlohmann::json& j, LayerDrawDistance& out,
                                                    FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    // Starts from the present value, so a member left out is kept: {"drawDistance": 50} read into
    // an entry with layer 11 leaves the layer at 11.
    LayerDrawDistance entry = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool read = false;
        if (it.key() == "layer") {
            read = FieldTraits<int>::Read(it.value(), entry.layer, ctx);
            if (read && (entry.layer < 0 || entry.layer >= Camera::kLayerCount)) {
                ctx.Fail("layer " + std::to_string(entry.layer) + " is not one of 0 to 31");
                // Sends a bad layer through the shared failure path below, which adds the member's
                // name to the message.
                read = false;
            }
        } else if (it.key() == "drawDistance") {
            read = FieldTraits<float>::Read(it.value(), entry.drawDistance, ctx);
        } else {
            ctx.Fail("unknown member \"" + it.key() +
                     "\" (a layer distance has layer and drawDistance)");
            return false;
        }
        if (!read) {
            ctx.error = it.key() + ": " + ctx.error;
            return false;
        }
    }
    // Reached only when each member present was accepted, so a failed read leaves out unchanged.
    out = entry;
    return true;
}
