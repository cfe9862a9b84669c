#include "engagement/detail/SiblingOrder.h"

namespace engagement::detail {

// The scene graph has no reordering call of its own; re-attaching to the
// parent appends the object to its children. On the way it is briefly a root
// of its scene, so an active object whose parent is still being activated
// (the panel's own enable runs before its children's) has its components
// enabled a moment early; below an inactive parent they would be enabled and
// disabled again. It ends active exactly when it was to be.
void MoveToLastSibling(platform::SceneObject& object) {
    platform::SceneObject* parent = object.Parent();
    if (!parent || parent->Child(parent->ChildCount() - 1) == &object) {
        return;
    }
    object.SetParent(nullptr, false);
    object.SetParent(parent, false);
}

}  // namespace engagement::detail
