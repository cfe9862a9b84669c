#pragma once
// What a script implements to hear a pointer (the touch pointer in 3D mode,
// the gaze pointer in VR mode). A pointer delivers each notification to the
// enabled components of one object that implement its interface:
//
//   enter / exit   every object from the one the pointer now rests on up to
//                  (not including) the nearest ancestor it already rested in;
//   down           the nearest object, from the one under the pointer upwards,
//                  with a down handler (or else with a click handler);
//   up             the object that got the down, wherever the release is;
//   click          that object again, when the release is over it or below it;
//   tap            the object whose collider is under the pointer (the one
//                  under it or its nearest ancestor with an enabled collider),
//                  when press and release were both over that collider;
//   drag begin / drag / drag end   the nearest drag handler found at the
//                  press, as the pointer moves on while pressed;
//   drop           the nearest drop handler under the release, after a drag.
//
// Calls come on the game thread at the input stage of the frame (or at once
// when a test or the runner moves the pointer).
namespace platform {

class Pointer;
class SceneObject;

struct PointerEventData {
    Pointer* pointer = nullptr;          // the pointer that raised it
    SceneObject* target = nullptr;       // the object the pointer rests on, or null
    SceneObject* pressObject = nullptr;  // the object that got the down, or null
    SceneObject* dragObject = nullptr;   // the object being dragged, or null
    bool gaze = false;                   // raised by the gaze pointer
};

class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& event) = 0;
};

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

// A press released over the same collider it began on.
class PointerTapHandler {
  public:
    virtual ~PointerTapHandler() = default;
    virtual void OnPointerTap(const PointerEventData& event) = 0;
};

class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};

class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

class DropHandler {
  public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(const PointerEventData& event) = 0;
};

}  // namespace platform
