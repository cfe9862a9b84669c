#pragma once
// Placing an object last among its siblings, for lists whose order the
// scene's layout shows.
#include "platform/core/SceneObject.h"

namespace engagement::detail {

// Moves `object` to the last place among its parent's children, keeping its
// local placement; a root object is left where it is.
void MoveToLastSibling(platform::SceneObject& object);

}  // namespace engagement::detail
