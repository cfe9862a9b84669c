#pragma once
// The base of what a user interface draws (images, raw images, texts): a
// colour that fades and colour tweens drive. Traced on change as `ui.alpha`
// {path, value} for the opacity and `ui.color` {path, value: [r, g, b, a]}
// for the hue.
#include "platform/core/Component.h"
#include "platform/render/Colored.h"
#include "platform/ui/detail/UIFields.h"

namespace platform {

class Graphic : public Component, public Colored {
  public:
    Color GetColor() const override { return color_; }
    void SetColor(const Color& color) override;

  private:
    template <class>
    friend struct detail::UIFields;
    Color color_;
};

}  // namespace platform
