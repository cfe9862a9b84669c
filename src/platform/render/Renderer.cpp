/*
 * Lets a renderer change its colour without touching others: SetColor() goes through
 * GetMaterial(), which copies a shared material first, while GetColor() reads the material in use
 * and never copies.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Registry.h"

namespace platform {

const std::shared_ptr<Material>& Renderer::GetMaterial() {
    // A clone holding its original's material fails the owner test too, and so gets its own copy.
    if (!sharedMaterial || sharedMaterial->owner_.Get() != this) {
        auto own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                  : std::make_shared<Material>();
        own->owner_ = Ref<Component>(this);
        sharedMaterial = std::move(own);
    }
    return sharedMaterial;
}

Color Renderer::GetColor() const {
    return sharedMaterial ? sharedMaterial->GetColor() : Color{};
}

void Renderer::SetColor(const Color& color) {
    GetMaterial()->SetColor(color);
}

REGISTER_COMPONENT(Renderer, field("sortingOrder", &Renderer::sortingOrder),
                   field("material", &Renderer::sharedMaterial));

}  // namespace platform
