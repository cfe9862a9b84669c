/*
 * Gives the registered type's name, or an empty view while type_ is null.
 */
#include "platform/animation/AnimationStateHook.h"

#include "platform/core/Registry.h"

namespace platform {

std::string_view AnimationStateHook::TypeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view();
}

}  // namespace platform
