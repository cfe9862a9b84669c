/*
 * Runs a drag from start to end and reports its stages as notifications. OnBeginDrag sets up the
 * optional preview and fading and keeps both in members; OnDrag places the preview, and OnEndDrag
 * undoes what those members still hold. Move and end events are ignored unless `drag` was set by a
 * begin.
 */
#include "crosspromotion/framework/DragView.h"

#include "crosspromotion/framework/detail/Register.h"
#include "platform/ui/Canvas.h"

namespace CrossPromotion {

CP_REGISTER(DragView, "DragView", base<NotificationView<>>(),
            field("usePreview", &DragView::usePreview), field("hide", &DragView::hide),
            field("alpha", &DragView::alpha));

void DragView::OnStart() {
    drag = false;
    position = glm::vec2(0.0f);
    m_delta = glm::vec2(0.0f);
    if (auto* canvas = Owner().GetComponentInParent<platform::Canvas>()) {
        m_canvas =
            platform::Ref<platform::UIRect>(canvas->Owner().GetComponent<platform::UIRect>());
    }
}

void DragView::OnBeginDrag(const platform::PointerEventData& event) {
    // Dispatch is synchronous, so controllers hearing this still see `drag` and `target` as they
    // were before this drag.
    Send("@drag-starts", {event});
    platform::SceneObject* dragged = event.dragObject ? event.dragObject : &Owner();
    target = platform::Ref<platform::SceneObject>(dragged);
    drag = true;
    if (usePreview) {
        // Without an enclosing canvas that has a UIRect, the copy becomes a sibling of the dragged
        // object.
        platform::SceneObject* parent = m_canvas ? &m_canvas->Owner() : dragged->Parent();
        platform::SceneObject* copy = platform::SceneObject::Clone(*dragged, dragged->Position(),
                                                                   dragged->Rotation(), parent);
        copy->SetName("drag-preview");
        if (auto* rect = dragged->GetComponent<platform::UIRect>()) {
            if (auto* copyRect = copy->GetComponent<platform::UIRect>()) {
                copyRect->SetSize(rect->Size());
            }
        }
        auto* group = copy->GetComponent<platform::CanvasGroup>();
        (group ? group : copy->AddComponent<platform::CanvasGroup>())->SetBlocksRaycasts(false);
        // The copy is a view too; it must not answer the drag itself.
        for (DragView* v : copy->GetComponents<DragView>()) {
            v->SetEnabled(false);
        }
        preview = platform::Ref<platform::SceneObject>(copy);
    }
    // Comes after the cloning, so the preview keeps the opacity the object had before fading.
    if (hide) {
        auto* group = dragged->GetComponent<platform::CanvasGroup>();
        m_hide_group = platform::Ref<platform::CanvasGroup>(
            group ? group : dragged->AddComponent<platform::CanvasGroup>());
        // Read before it is overwritten, for OnEndDrag to restore: with `alpha` 0.5, a group at
        // 0.8 shows 0.5 during the drag and 0.8 afterwards.
        m_initial_alpha = m_hide_group->Alpha();
        m_hide_group->SetAlpha(alpha);
    }
}

void DragView::OnDrag(const platform::PointerEventData& event) {
    if (!drag) {
        return;
    }
    Send("@drag", {event});
    if (preview) {
        const glm::vec2 at = position + m_delta;
        // Only x and y are set; z is kept, so the preview stays at its depth.
        preview->SetLocalPosition({at.x, at.y, preview->LocalPosition().z});
    }
}

void DragView::OnEndDrag(const platform::PointerEventData&) {
    if (!drag) {
        return;
    }
    // Cleared first, so a repeated end event returns above and sends no second "@drag-end".
    drag = false;
    if (preview) {
        platform::SceneObject::Destroy(preview.Get());
        preview = {};
    }
    if (m_hide_group) {
        m_hide_group->SetAlpha(m_initial_alpha);
        m_hide_group = {};
    }
    Send("@drag-end");
}

}  // namespace CrossPromotion
