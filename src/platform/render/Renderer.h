#pragma once
// Something drawn with a material: enabled (the component's flag), a sorting
// order among the transparent things it overlaps, and a material. Its colour
// (for fades and colour tweens) is its material's "_Color".
//
// `sharedMaterial` is what scene data sets and may be shared by several
// renderers (clones share their original's). GetMaterial() makes it this
// renderer's own copy the first time it is asked for, so that changing it
// changes this renderer only; assigning another shared material to
// `sharedMaterial` later makes the next GetMaterial() copy that one.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Colored.h"
#include "platform/render/Material.h"

namespace platform {

class Renderer : public Component, public Colored {
  public:
    int sortingOrder = 0;  // higher draws later (over lower ones)
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material (made on first use, white when there was
    // none); valid as long as the caller holds it.
    const std::shared_ptr<Material>& GetMaterial();
    // Enabled and on an active object.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // "_Color" of the material in use (white when there is none).
    Color GetColor() const override;
    // Sets "_Color" of this renderer's own material.
    void SetColor(const Color& color) override;
};

}  // namespace platform
