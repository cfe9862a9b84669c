#pragma once
// How far one render layer is drawn. Scene data writes it as
// {"layer": 11, "drawDistance": 200}.
#include "platform/core/FieldTraits.h"

struct LayerDrawDistance {
    int layer = 0;              // 0 to 31
    float drawDistance = 0.0f;  // metres; 0 draws up to the far plane
};

template <>
struct platform::FieldTraits<LayerDrawDistance> {
    static constexpr const char* kKind =
        "a layer distance ({\"layer\": 0 to 31, \"drawDistance\": metres})";
    static bool Read(const nlohmann::json& j, LayerDrawDistance& out, FieldContext& ctx);
    static void Remap(LayerDrawDistance&, const CloneMap&) {}
};
