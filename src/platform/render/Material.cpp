/*
 * Keeps a material's colours and textures in two lists of slots searched by property name, and
 * builds materials from JSON. Getters fall back to a default when a property has no slot; setters
 * create the slot on demand. The colour, texture and offset setters drop a value equal to the
 * stored one, otherwise store it, raise changes_ and, while tracing is on, report it through
 * TraceChange. The JSON reader fills the slots directly, so loading neither raises changes_ nor
 * reports a change.
 */
#include "platform/render/Material.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Four decimals keep trace lines short and stable across compilers.
double Rounded(float v) {
    // Widening to double first keeps float noise out of the text: 0.1f widens to 0.10000000149,
    // rounds to 1000 ten-thousandths and comes out as 0.1.
    return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

nlohmann::json ColorJson(const Color& c) {
    return nlohmann::json::array({Rounded(c.r), Rounded(c.g), Rounded(c.b), Rounded(c.a)});
}

}  // namespace

// owner_ and changes_ are not copied, so the new material starts with their defaults. Textures are
// shared with the source, not duplicated.
Material::Material(const Material& other)
    : name(other.name), shader(other.shader), colors_(other.colors_), textures_(other.textures_) {}

// Replaces the contents but keeps this material's own owner_, and counts as one change however
// much differs. Self-assignment changes nothing, and no trace event is emitted.
Material& Material::operator=(const Material& other) {
    if (this != &other) {
        name = other.name;
        shader = other.shader;
        colors_ = other.colors_;
        textures_ = other.textures_;
        ++changes_;
    }
    return *this;
}

// The result points into colors_, so don't hold it while slots are being added.
const Material::ColorSlot* Material::FindColor(std::string_view property) const {
    for (const auto& s : colors_) {
        if (s.property == property) {
            return &s;
        }
    }
    return nullptr;
}

const Material::TextureSlot* Material::FindTexture(std::string_view property) const {
    for (const auto& s : textures_) {
        if (s.property == property) {
            return &s;
        }
    }
    return nullptr;
}

// Finds or adds the slot without touching changes_; a caller that alters a live material has to
// count the change itself. The const_cast is sound because this method is not const.
Material::ColorSlot& Material::ColorFor(std::string_view property) {
    if (const ColorSlot* s = FindColor(property)) {
        return const_cast<ColorSlot&>(*s);
    }
    colors_.push_back(ColorSlot{std::string(property), Color{}});
    return colors_.back();
}

Material::TextureSlot& Material::TextureFor(std::string_view property) {
    if (const TextureSlot* s = FindTexture(property)) {
        return const_cast<TextureSlot&>(*s);
    }
    // The new slot has no texture yet, so an offset or scale can be set before any texture is.
    textures_.push_back(TextureSlot{std::string(property), nullptr});
    return textures_.back();
}

void Material::TraceChange(const char* event, std::string_view property, bool withProperty,
                           const char* key, nlohmann::json value) const {
    Component* owner = owner_.Get();
    nlohmann::json fields{{"path", owner ? owner->Owner().Path() : std::string()},
                          {key, std::move(value)}};
    if (withProperty) {
        fields["property"] = std::string(property);
    }
    // Without an owner the path is empty, so the material's name identifies it instead.
    if (!owner) {
        fields["material"] = name;
    }
    Trace::Emit(event, std::move(fields));
}

Color Material::GetColor(std::string_view property) const {
    const ColorSlot* s = FindColor(property);
    return s ? s->color : Color{};
}

// Tells a stored default colour from a missing slot, which GetColor returns alike.
bool Material::HasColor(std::string_view property) const {
    return FindColor(property) != nullptr;
}

void Material::SetColor(std::string_view property, const Color& color) {
    // Looks up without ColorFor, which would add a default slot first: setting a new property to
    // Color{} would then compare equal and go uncounted.
    if (auto* slot = const_cast<ColorSlot*>(FindColor(property))) {
        if (slot->color == color) {
            return;
        }
        slot->color = color;
    } else {
        colors_.push_back(ColorSlot{std::string(property), color});
    }
    ++changes_;
    if (Trace::Enabled()) {
        // The main colour's event leaves the property name out; other colours carry it.
        TraceChange("material.color", property, property != kColor, "color", ColorJson(color));
    }
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const TextureSlot* s = FindTexture(property);
    return s ? s->texture : nullptr;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    TextureSlot& slot = TextureFor(property);
    // Setting null on a property without a slot ends here too, since the slot just added already
    // holds null.
    if (slot.texture == texture) {
        return;
    }
    slot.texture = std::move(texture);
    ++changes_;
    if (Trace::Enabled()) {
        TraceChange("material.texture", property, true, "texture",
                    slot.texture ? nlohmann::json(slot.texture->name) : nlohmann::json(nullptr));
    }
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* s = FindTexture(property);
    return s ? s->offset : glm::vec2(0.0f);
}

void Material::SetTextureOffset(std::string_view property, const glm::vec2& offset) {
    TextureSlot& slot = TextureFor(property);
    if (slot.offset == offset) {
        return;
    }
    slot.offset = offset;
    ++changes_;
    if (Trace::Enabled()) {
        TraceChange("material.offset", property, true, "offset",
                    {Rounded(offset.x), Rounded(offset.y)});
    }
}

glm::vec2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = FindTexture(property);
    // A missing slot gives scale 1, which together with the offset of 0 leaves texture coordinates
    // unchanged.
    return s ? s->scale : glm::vec2(1.0f);
}

// Unlike the offset, the scale is not compared first: each call raises changes_, and none is
// traced.
void Material::SetTextureScale(std::string_view property, const glm::vec2& scale) {
    TextureFor(property).scale = scale;
    ++changes_;
}

bool FieldTraits<std::shared_ptr<Material>>::Read(const nlohmann::json& j,
                                                  std::shared_ptr<Material>& out,
                                                  FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_object()) {
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    // Filled apart from `out`, which is assigned only once every member has been read, so a failed
    // read leaves the caller's material as it was.
    auto m = std::make_shared<Material>();
    auto fail = [&](const std::string& member) {
        // Puts the member's name before the error already in ctx, so a bad colour under "colors"
        // reads "colors.<property>: ...".
        ctx.error = member + ": " + ctx.error;
        return false;
    };
    // nlohmann::json objects iterate in key order, not file order: "color" comes before "colors"
    // and "mainTexture" before "textures", so an entry in the general maps wins over the shorthand
    // for the same property.
    for (auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!FieldTraits<std::string>::Read(value, m->name, ctx)) {
                return fail(key);
            }
        } else if (key == "shader") {
            if (!FieldTraits<std::string>::Read(value, m->shader, ctx)) {
                return fail(key);
            }
            if (m->shader != Material::kLit && m->shader != Material::kUnlit) {
                ctx.Fail("unknown shader \"" + m->shader + "\" (one of: Lit, Unlit)");
                return fail(key);
            }
        } else if (key == "color") {
            Color c;
            if (!FieldTraits<Color>::Read(value, c, ctx)) {
                return fail(key);
            }
            m->ColorFor(Material::kColor).color = c;
        } else if (key == "mainTexture") {
            std::shared_ptr<Texture> t;
            if (!FieldTraits<std::shared_ptr<Texture>>::Read(value, t, ctx)) {
                return fail(key);
            }
            m->TextureFor(Material::kMainTexture).texture = std::move(t);
        } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
            glm::vec2 v{0.0f};
            if (!FieldTraits<glm::vec2>::Read(value, v, ctx)) {
                return fail(key);
            }
            // Shares the slot with "mainTexture", whichever is read first; each sets only its own
            // field.
            auto& slot = m->TextureFor(Material::kMainTexture);
            (key == "mainTextureOffset" ? slot.offset : slot.scale) = v;
        } else if (key == "colors" || key == "textures") {
            if (!value.is_object()) {
                ctx.Fail("expected an object of properties, got " + DescribeJson(value));
                return fail(key);
            }
            for (auto& [property, item] : value.items()) {
                if (key == "colors") {
                    Color c;
                    if (!FieldTraits<Color>::Read(item, c, ctx)) {
                        return fail(key + "." + property);
                    }
                    m->ColorFor(property).color = c;
                } else {
                    std::shared_ptr<Texture> t;
                    if (!FieldTraits<std::shared_ptr<Texture>>::Read(item, t, ctx)) {
                        return fail(key + "." + property);
                    }
                    m->TextureFor(property).texture = std::move(t);
                }
            }
        } else {
            ctx.Fail("unknown member \"" + key +
                     "\" (one of: name, shader, color, mainTexture, mainTextureOffset, "
                     "mainTextureScale, colors, textures)");
            // Returns without the prefix from `fail`, as the message already names the key.
            return false;
        }
    }
    out = std::move(m);
    return true;
}

}  // namespace platform
