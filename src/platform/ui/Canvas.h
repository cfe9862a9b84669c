#pragma once
// The root of a user-interface tree. Disabling a canvas hides what lies
// below it and takes it out of pointer reach (see Pointer.h); a canvas needs
// a GraphicRaycaster on its object (or on a canvas above) to be pointed at.
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/ui/detail/UIFields.h"

namespace platform {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    CanvasRenderMode RenderMode() const { return renderMode_; }
    void SetRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    // Draw order among canvases; higher draws on top.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

  private:
    template <class>
    friend struct detail::UIFields;
    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
};

}  // namespace platform

DP_ENUM_NAMES(platform::CanvasRenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)
