#pragma once
// A draggable view: "@drag-starts" and "@drag" with the pointer event, and
// "@drag-end" once the drag is over (after the preview is gone and the dragged
// object's opacity is back). With `usePreview` a copy named "drag-preview"
// follows the drag under the enclosing canvas, transparent to the pointer;
// with `hide` the dragged object's opacity is `alpha` meanwhile.
//
// The pointers of this engine rest on objects and carry no screen position,
// so `position` keeps the last position it was given (zero by default).
#include <glm/glm.hpp>

#include "crosspromotion/framework/NotificationView.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIRect.h"

namespace CrossPromotion {

class DragView : public NotificationView<>,
                 public platform::BeginDragHandler,
                 public platform::DragHandler,
                 public platform::EndDragHandler {
  public:
    bool drag = false;
    // Last pointer position.
    glm::vec2 position{0.0f};
    platform::Ref<platform::SceneObject> target;
    bool usePreview = false;
    bool hide = false;
    // Opacity of the dragged object while hidden.
    float alpha = 0.5f;
    platform::Ref<platform::SceneObject> preview;

    void OnStart() override;
    void OnBeginDrag(const platform::PointerEventData& event) override;
    void OnDrag(const platform::PointerEventData& event) override;
    void OnEndDrag(const platform::PointerEventData& event) override;

  private:
    platform::Ref<platform::UIRect> m_canvas;
    platform::Ref<platform::CanvasGroup> m_hide_group;
    float m_initial_alpha = 1.0f;
    glm::vec2 m_delta{0.0f};
};

}  // namespace CrossPromotion
