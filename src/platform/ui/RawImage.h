#pragma once
// A texture shown as it is (downloaded icons, a video's surface). Traced on
// change as `ui.picture` {path, value: the texture's name or null}.
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

class RawImage : public Graphic {
  public:
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);

  private:
    template <class>
    friend struct detail::UIFields;
    std::shared_ptr<Texture> texture_;
};

}  // namespace platform
