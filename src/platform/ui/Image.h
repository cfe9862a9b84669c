#pragma once
// A picture on the interface, optionally filled only in part (a dwell or
// countdown indicator). Traced on change as `ui.fill` {path, value} and
// `ui.picture` {path, value: the picture's name or null}.
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
  public:
    const std::shared_ptr<Texture>& Picture() const { return picture_; }
    void SetPicture(std::shared_ptr<Texture> picture);
    // The shown share of the picture, 0 to 1 (clamped).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

  private:
    template <class>
    friend struct detail::UIFields;
    std::shared_ptr<Texture> picture_;
    float fillAmount_ = 1.0f;
};

}  // namespace platform
