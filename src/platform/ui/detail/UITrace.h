#pragma once
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/render/Texture.h"

namespace platform::detail {

// Emits `event` {path, value} for the object of `c`, only while the trace listens.
template <class V>
void TraceUI(const char* event, const Component& c, const V& value) {
    if (Trace::Enabled()) {
        Trace::Emit(event, {{"path", c.Owner().Path()}, {"value", value}});
    }
}

// Traces a change of the texture `c` shows (by name; null for none).
void TracePicture(const Component& c, const Texture* texture);

}  // namespace platform::detail
