#pragma once
// A picture on the interface, optionally filled only in part (a dwell or
// countdown indicator). Traced on change as `ui.fill` {path, value} and
// `ui.picture` {path, value: the picture's name or null}. The fill amount
// shows only when the image's type (`imageType` in scene data) is Filled: a Horizontal fill grows
// from the left (origin 0) or right (1), a Vertical one from the bottom (0) or top (1), a Radial360
// one clockwise from the top.
#include <memory>

#include "platform/core/EnumNames.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  public:
    const std::shared_ptr<Texture>& Picture() const { return picture_; }
    void SetPicture(std::shared_ptr<Texture> picture);
    // The shown share of the picture, 0 to 1 (clamped).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod Method() const { return fillMethod_; }
    void SetMethod(FillMethod method) { fillMethod_ = method; }
    // 0 or 1, see above.
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }

  private:
    template <class>
    friend struct detail::UIFields;
    std::shared_ptr<Texture> picture_;
    float fillAmount_ = 1.0f;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
};

}  // namespace platform

DP_ENUM_NAMES(platform::ImageType, Simple, Filled)
DP_ENUM_NAMES(platform::FillMethod, Horizontal, Vertical, Radial360)
