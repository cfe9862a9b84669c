#include "engagement/detail/SiblingOrder.h"

namespace engagement::detail {

// The scene graph has no reordering call of its own; re-attaching to the same
// parent appends the object to its children. It passes through the scene
// root on the way, so its active state is recomputed twice but ends as it was.
void MoveToLastSibling(platform::SceneObject& object) {
    platform::SceneObject* parent = object.Parent();
    if (!parent || parent->Child(parent->ChildCount() - 1) == &object) {
        return;
    }
    object.SetParent(nullptr, false);
    object.SetParent(parent, false);
}

}  // namespace engagement::detail
