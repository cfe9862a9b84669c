#pragma once
// How a renderer draws: named colours ("_Color" is the main one) and named
// textures ("_MainTex" is the main one), each texture with an offset and a
// scale in texture units. A material may be shared by several renderers;
// Renderer::GetMaterial() gives a renderer its own instance (see Renderer.h).
//
// Changes show on the trace as material.color / material.texture /
// material.offset events, with the path of the renderer that owns the
// instance (or the material's name for a shared one), only when a value
// actually changes.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/render/Texture.h"

namespace platform {

class Material {
  public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";
    // The two ways of drawing: lit by the sun and ambient light, or as its
    // colours are (interface, sky, signs).
    static constexpr std::string_view kLit = "Lit";
    static constexpr std::string_view kUnlit = "Unlit";

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}
    // A copy has the same values and no owner.
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;
    std::string shader{kLit};  // kLit or kUnlit

    // The colour `property` (white when never set).
    Color GetColor(std::string_view property = kColor) const;
    void SetColor(const Color& color) { SetColor(kColor, color); }
    void SetColor(std::string_view property, const Color& color);
    bool HasColor(std::string_view property) const;

    // The texture `property` (null when none).
    std::shared_ptr<Texture> GetTexture(std::string_view property = kMainTexture) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // Offset and scale of the texture `property`, in texture units ((0, 0)
    // and (1, 1) when never set).
    glm::vec2 GetTextureOffset(std::string_view property = kMainTexture) const;
    void SetTextureOffset(std::string_view property, const glm::vec2& offset);
    glm::vec2 GetTextureScale(std::string_view property = kMainTexture) const;
    void SetTextureScale(std::string_view property, const glm::vec2& scale);

    // The main texture and its offset.
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture> texture) {
        SetTexture(kMainTexture, std::move(texture));
    }
    glm::vec2 MainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const glm::vec2& offset) { SetTextureOffset(kMainTexture, offset); }

    // The component whose instance this is (a renderer), or null when shared.
    Component* Owner() const { return owner_.Get(); }
    // Counts the changes of colours, textures and their offsets and scales
    // (not `name` or `shader`), so that the drawing re-reads a material only
    // after it changed.
    std::uint32_t Changes() const { return changes_; }

  private:
    friend class Renderer;
    friend struct FieldTraits<std::shared_ptr<Material>>;
    struct ColorSlot {
        std::string property;
        Color color;
    };
    struct TextureSlot {
        std::string property;
        std::shared_ptr<Texture> texture;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };
    const ColorSlot* FindColor(std::string_view property) const;
    const TextureSlot* FindTexture(std::string_view property) const;
    ColorSlot& ColorFor(std::string_view property);
    TextureSlot& TextureFor(std::string_view property);
    // Emits `event` with the owner's path (or this material's name) and
    // `key`: `value`.
    void TraceChange(const char* event, std::string_view property, bool withProperty,
                     const char* key, nlohmann::json value) const;

    std::vector<ColorSlot> colors_;
    std::vector<TextureSlot> textures_;
    Ref<Component> owner_;
    std::uint32_t changes_ = 0;
};

// Scene data gives a material as an object: {"name", "shader", "color", "mainTexture",
// "mainTextureOffset", "mainTextureScale", "colors": {property: colour},
// "textures": {property: texture name}}, every member optional.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static constexpr const char* kKind =
        "a material ({\"color\", \"mainTexture\", \"mainTextureOffset\", ...})";
    static bool Read(const nlohmann::json& j, std::shared_ptr<Material>& out, FieldContext& ctx);
    static void Remap(std::shared_ptr<Material>&, const CloneMap&) {}
};

}  // namespace platform
