#pragma once
// A pointing device of the player: the touch pointer (3D mode: taps and a
// resting finger or mouse) and the gaze pointer (VR mode: where the head
// looks, pressed by the viewer's button). Headless there is no layout: the
// pointer is told which object it rests on, and raises the notifications of
// PointerEvents.h in the order a player would cause them:
//
//   MoveTo(B) from A   exit on A's side, then enter on B's side (and, while
//                      pressed, drag begin / drag);
//   Press()            down;
//   Release()          up, click, tap, then drop and drag end after a drag.
//
// An object can be under a pointer only while it is active and reachable by
// one of two routes: as a graphic (inside a canvas, every canvas up the chain
// is enabled, some canvas of the chain has an enabled graphic raycaster and no
// canvas group on the way lets the pointer through, `blocksRaycasts` off), or
// as a body (the object or an ancestor has an enabled collider, and the
// pointer reaches world objects). The pointer re-checks this at every input stage, so an object
// that is hidden or blocked while the pointer rests on it gets its exit, and
// its enter again once it is back.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Pointer {
  public:
    // The touch pointer and the gaze pointer of the current engine; they
    // live as long as the engine.
    static Pointer& Touch();
    static Pointer& Gaze();

    explicit Pointer(bool gaze);
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // The pointer now rests on `target` (null: on nothing); raises the
    // notifications at once.
    void MoveTo(SceneObject* target);
    // Presses over what the pointer rests on. A second press without a
    // release is ignored.
    void Press();
    // Releases the press; nothing without one.
    void Release();
    // MoveTo(target), Press(), Release(); the pointer stays on `target`.
    void Tap(SceneObject* target);

    // What the pointer was told it rests on (null once destroyed).
    SceneObject* RestingOn() const { return restingOn_.Get(); }
    // What it is in now: RestingOn() while that is reachable, else null.
    SceneObject* Hovered() const { return hovered_.Get(); }
    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }
    bool IsGaze() const { return gaze_; }

    // Whether objects outside canvases (reached through their colliders)
    // can be under this pointer; true unless its owner says otherwise.
    void SetReachesWorldObjects(bool reaches) { reachesWorld_ = reaches; }
    bool ReachesWorldObjects() const { return reachesWorld_; }
    // Whether `object` could be under this pointer now (see above).
    bool CanReach(const SceneObject* object) const;

    // Re-checks what the pointer rests on; the pointer system calls it at
    // every input stage.
    void Refresh();

  private:
    void Transition(SceneObject* next);
    void Moved();

    bool gaze_;
    bool reachesWorld_ = true;
    Ref<SceneObject> restingOn_;
    Ref<SceneObject> hovered_;
    // The objects that got enter, from the hovered one upwards.
    std::vector<Ref<SceneObject>> entered_;
    // Transition's lists, kept for their room; one pair per nesting level.
    std::array<std::vector<Ref<SceneObject>>, 4> keptOld_;
    std::array<std::vector<Ref<SceneObject>>, 4> keptChain_;
    std::size_t transitionDepth_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Ref<SceneObject> pressTarget_;    // hovered at the press
    Ref<SceneObject> pressObject_;    // got the down
    Ref<SceneObject> dragObject_;     // nearest drag handler at the press
    Ref<SceneObject> pressCollider_;  // collider object under the press
};

}  // namespace platform
