#pragma once
// Reaching a component of a partner object that the scene may have left out:
// the dinosaur scripts skip what is missing rather than stop their sequence.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace episodes::detail {

// The first T on `object`, or null when the object or the component is missing.
template <class T>
T* PartOf(const platform::Ref<platform::SceneObject>& object) {
    return object ? object->GetComponent<T>() : nullptr;
}

template <class T>
T* PartOf(platform::SceneObject* object) {
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace episodes::detail
