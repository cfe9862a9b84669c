// Pointer routing. What it must guarantee:
//  - notifications reach only enabled components of active objects, in the
//    order of Pointer.h, each at most once per cause;
//  - a handler may do anything (destroy or hide objects, move the pointer,
//    load scenes): every object is held by a weak Ref and re-checked before
//    each call, and handler lists are copied before they are called;
//  - a pointer resting on one object costs no allocation per frame, and once
//    its lists have grown to the depth of the scene's hierarchy, moving from
//    object to object costs none either (the gaze crosses objects all the
//    time on a ride): the chains of a transition live in kept buffers, one
//    pair per nesting level (a handler may move the pointer again), and a
//    delivery's handlers sit in a small array on the stack.
#include "platform/ui/Pointer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEvents.h"

namespace platform {
namespace {

// Runs after the gaze and the runner's input have told the pointers where
// they rest, so that hidden or blocked targets are left in the same frame.
class PointerSystem final : public EngineSystem {
  public:
    int Order() const override { return 10; }
    void Input() override {
        touch.Refresh();
        gaze.Refresh();
    }
    Pointer touch{false};
    Pointer gaze{true};
};

template <class H>
bool HasHandler(const SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.ComponentAt(i);
        if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The nearest object from `o` upwards with a handler of H, or null.
template <class H>
SceneObject* FindHandler(SceneObject* o) {
    for (; o; o = o->Parent()) {
        if (HasHandler<H>(*o)) {
            return o;
        }
    }
    return nullptr;
}

// The nearest object from `o` upwards with an enabled collider, or null.
SceneObject* FindCollider(SceneObject* o) {
    for (; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (dynamic_cast<Collider*>(c) && c->IsActiveAndEnabled()) {
                return o;
            }
        }
    }
    return nullptr;
}

// Calls `call` on every enabled H of `o`, after tracing `event` (when not
// null) if there is one; true when there was one.
template <class H, class F>
bool Deliver(SceneObject* o, const Pointer& p, const char* event, F&& call) {
    if (!o || !o->ActiveInHierarchy()) {
        return false;
    }
    // An object rarely has more than a few handlers of one kind: they are kept
    // on the stack, and only an object with more takes the heap for the rest.
    constexpr size_t kInline = 8;
    std::array<Ref<Component>, kInline> inlineHandlers;
    std::vector<Ref<Component>> moreHandlers;
    size_t count = 0;
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
        Component* c = o->ComponentAt(i);
        if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) {
            if (count < kInline) {
                inlineHandlers[count] = Ref<Component>(c);
            } else {
                moreHandlers.emplace_back(c);
            }
            ++count;
        }
    }
    if (count == 0) {
        return false;
    }
    if (event && Trace::Enabled()) {
        Trace::Emit(event, {{"path", o->Path()}, {"pointer", p.IsGaze() ? "gaze" : "touch"}});
    }
    // `o` may be gone once a handler has run; only the Refs are read from here.
    auto callOne = [&](const Ref<Component>& ref) {
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled()) {
            call(*dynamic_cast<H*>(c));
        }
    };
    for (size_t i = 0; i < std::min(count, kInline); ++i) {
        callOne(inlineHandlers[i]);
    }
    for (const auto& ref : moreHandlers) {
        callOne(ref);
    }
    return true;
}

bool Contains(const std::vector<Ref<SceneObject>>& chain, const SceneObject* o) {
    return std::any_of(chain.begin(), chain.end(),
                       [o](const Ref<SceneObject>& r) { return r == o; });
}

}  // namespace

Pointer& Pointer::Touch() {
    return Engine::Current().System<PointerSystem>().touch;
}
Pointer& Pointer::Gaze() {
    return Engine::Current().System<PointerSystem>().gaze;
}

Pointer::Pointer(bool gaze) : gaze_(gaze) {
    entered_.reserve(16);
    for (size_t i = 0; i < keptOld_.size(); ++i) {
        keptOld_[i].reserve(16);
        keptChain_[i].reserve(16);
    }
}

bool Pointer::CanReach(const SceneObject* object) const {
    if (!object || !object->ActiveInHierarchy()) {
        return false;
    }
    bool inCanvas = false;
    bool raycaster = false;
    bool canvasesOn = true;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) {
            inCanvas = true;
            canvasesOn = canvasesOn && c->Enabled();
            if (const auto* r = o->GetComponent<GraphicRaycaster>(); r && r->Enabled()) {
                raycaster = true;
            }
        }
    }
    if (inCanvas && canvasesOn && raycaster && CanvasGroup::AllowRaycast(*object)) {
        return true;
    }
    return reachesWorld_ && FindCollider(const_cast<SceneObject*>(object)) != nullptr;
}

void Pointer::MoveTo(SceneObject* target) {
    restingOn_ = target;
    Refresh();
}

void Pointer::Refresh() {
    SceneObject* resting = restingOn_.Get();
    SceneObject* next = CanReach(resting) ? resting : nullptr;
    if (next != hovered_.Get() || (!next && !entered_.empty())) {
        Transition(next);
    }
}

void Pointer::Transition(SceneObject* next) {
    // A handler below may move this pointer again: each nesting level has its
    // own pair of kept lists (past the kept levels, lists of its own).
    struct Level {
        Pointer& pointer;
        ~Level() { --pointer.transitionDepth_; }
    } level{*this};
    const size_t depth = transitionDepth_++;
    std::vector<Ref<SceneObject>> ownOld;
    std::vector<Ref<SceneObject>> ownChain;
    auto& old = depth < keptOld_.size() ? keptOld_[depth] : ownOld;
    auto& chain = depth < keptChain_.size() ? keptChain_[depth] : ownChain;

    // The new chain first, so that the objects both chains share (the common
    // ancestors) get neither exit nor enter. The lists trade buffers rather
    // than copy into fresh ones.
    old.clear();
    old.swap(entered_);
    for (SceneObject* o = next; o; o = o->Parent()) {
        entered_.emplace_back(o);
    }
    chain.assign(entered_.begin(), entered_.end());
    hovered_ = next;

    PointerEventData data{this, next, pressObject_.Get(), dragObject_.Get(), gaze_};
    for (auto& ref : old) {
        SceneObject* o = ref.Get();
        if (!o || Contains(chain, o)) {
            continue;
        }
        Deliver<PointerExitHandler>(o, *this, "pointer.exit",
                                    [&](PointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (auto& ref : chain) {
        SceneObject* o = ref.Get();
        if (!o || Contains(old, o)) {
            continue;
        }
        Deliver<PointerEnterHandler>(o, *this, "pointer.enter",
                                     [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
    if (pressed_ && hovered_.Get() == next) {
        Moved();
    }
}

void Pointer::Moved() {
    if (!dragObject_) {
        return;
    }
    PointerEventData data{this, hovered_.Get(), pressObject_.Get(), dragObject_.Get(), gaze_};
    if (!dragging_) {
        dragging_ = true;
        // Dragging something other than what got the down ends that press:
        // it gets its up now and no click.
        if (pressObject_ && pressObject_ != dragObject_) {
            SceneObject* press = pressObject_.Get();
            pressObject_ = nullptr;
            eligibleForClick_ = false;
            Deliver<PointerUpHandler>(press, *this, nullptr,
                                      [&](PointerUpHandler& h) { h.OnPointerUp(data); });
            data.pressObject = nullptr;
        }
        Deliver<BeginDragHandler>(dragObject_.Get(), *this, nullptr,
                                  [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    Deliver<DragHandler>(dragObject_.Get(), *this, nullptr,
                         [&](DragHandler& h) { h.OnDrag(data); });
}

void Pointer::Press() {
    if (pressed_) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    SceneObject* target = hovered_.Get();
    pressTarget_ = target;
    pressCollider_ = FindCollider(target);
    dragObject_ = FindHandler<DragHandler>(target);
    SceneObject* down = FindHandler<PointerDownHandler>(target);
    // With no down handler the press belongs to what a click would reach.
    pressObject_ = down ? down : FindHandler<PointerClickHandler>(target);
    PointerEventData data{this, target, pressObject_.Get(), dragObject_.Get(), gaze_};
    Deliver<PointerDownHandler>(down, *this, nullptr,
                                [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void Pointer::Release() {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    PointerEventData data{this, hovered_.Get(), pressObject_.Get(), dragObject_.Get(), gaze_};
    Deliver<PointerUpHandler>(pressObject_.Get(), *this, nullptr,
                              [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    // Each step looks again: a handler before it may have hidden, destroyed
    // or moved things.
    bool clicked = false;
    if (pressObject_ && eligibleForClick_ &&
        pressObject_ == FindHandler<PointerClickHandler>(hovered_.Get())) {
        clicked = true;
        Deliver<PointerClickHandler>(pressObject_.Get(), *this, "pointer.click",
                                     [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (pressCollider_ && pressTarget_ && pressTarget_ == hovered_.Get() &&
        pressCollider_ == FindCollider(hovered_.Get())) {
        Deliver<PointerTapHandler>(pressCollider_.Get(), *this, "pointer.tap",
                                   [&](PointerTapHandler& h) { h.OnPointerTap(data); });
    }
    if (dragging_) {
        if (!clicked) {
            Deliver<DropHandler>(FindHandler<DropHandler>(hovered_.Get()), *this, nullptr,
                                 [&](DropHandler& h) { h.OnDrop(data); });
        }
        Deliver<EndDragHandler>(dragObject_.Get(), *this, nullptr,
                                [&](EndDragHandler& h) { h.OnEndDrag(data); });
    }
    dragging_ = false;
    eligibleForClick_ = false;
    pressTarget_ = nullptr;
    pressObject_ = nullptr;
    dragObject_ = nullptr;
    pressCollider_ = nullptr;
}

void Pointer::Tap(SceneObject* target) {
    MoveTo(target);
    Press();
    Release();
}

}  // namespace platform
