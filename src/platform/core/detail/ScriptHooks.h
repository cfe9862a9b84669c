#pragma once
// Internal: which per-frame hooks a script type overrides, found at compile
// time where the type is known (AddComponent<T>, the registry's factory), so
// that the engine lists a script only for the calls it answers. An override
// that cannot be seen from outside (a private one) counts as an override; a
// component made any other way gets every hook.
#include <cstdint>
#include <type_traits>

namespace platform {
class Script;
}

namespace platform::detail {

enum ScriptHook : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
    kHookOverlay = 8,
    kEveryHook = 15,
};

template <class T>
constexpr std::uint8_t HooksOf() {
    if constexpr (!std::is_base_of_v<Script, T>) {
        return 0;
    } else {
        std::uint8_t hooks = 0;
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnUpdate), void (Script::*)()>;
                      }) {
            hooks |= kHookUpdate;
        }
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnLateUpdate), void (Script::*)()>;
                      }) {
            hooks |= kHookLateUpdate;
        }
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnFixedUpdate), void (Script::*)()>;
                      }) {
            hooks |= kHookFixedUpdate;
        }
        if constexpr (!requires {
                          requires std::is_same_v<decltype(&T::OnDebugOverlay), void (Script::*)()>;
                      }) {
            hooks |= kHookOverlay;
        }
        return hooks;
    }
}

}  // namespace platform::detail
