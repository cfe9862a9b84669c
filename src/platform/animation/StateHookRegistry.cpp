/*
 * Keeps the registered hook types and finds them by name or by C++ type. Entries live in one
 * container and both maps point into it, so a pointer from Find stays usable while later types are
 * added. Base links are stored as type indices and looked up when asked, so a derived type may
 * register before its base.
 */
#include "platform/animation/StateHookRegistry.h"

#include <deque>
#include <map>

namespace platform {

namespace {
// Filled during static initialisation, read-only afterwards.
struct Tables {
    std::deque<StateHookType> types;  // never moves an entry
    std::map<std::string, const StateHookType*, std::less<>> byName;
    std::map<std::type_index, const StateHookType*> byType;
};
Tables& Get() {
    // Built on first use, because registrars in other .cpp files may run before this file's own
    // statics are initialised.
    static Tables tables;
    return tables;
}
}  // namespace

void StateHookRegistry::Add(StateHookType type) {
    Tables& t = Get();
    t.types.push_back(std::move(type));
    const StateHookType* added = &t.types.back();
    t.byName[added->name] = added;
    t.byType[added->type] = added;
}

const StateHookType* StateHookRegistry::Find(std::string_view name) {
    auto& m = Get().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const StateHookType* StateHookRegistry::Find(std::type_index type) {
    auto& m = Get().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const StateHookType* StateHookType::Base() const {
    // typeid(void) marks a type without a base; a base that is not registered gives null as well
    // and ends the walk in FindField.
    return baseType == typeid(void) ? nullptr : StateHookRegistry::Find(baseType);
}

const StateHookField* StateHookType::FindField(std::string_view field) const {
    // Starts at the type itself, so a field of a derived type hides one of the same name in its
    // base.
    for (const StateHookType* t = this; t; t = t->Base()) {
        for (auto& f : t->fields) {
            if (f.name == field) {
                return &f;
            }
        }
    }
    return nullptr;
}

std::string_view AnimationStateHook::TypeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view();
}

}  // namespace platform
