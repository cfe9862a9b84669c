#pragma once
// The base of every script of the promotion framework. An element finds the one
// application of the loaded scenes, sends it string-named notifications, and
// offers keyed lookups that cache what they find in a per-element store.
//
// `Element<>` is the untyped element; `Element<T>` adds an `app()` of the
// application's own class T (a configuration error, thrown as
// std::logic_error, when the application found is of another class).
#include <any>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

namespace CrossPromotion {

// What a notification carries: values made by the sender, handed by reference
// to every controller.
using NotificationData = std::vector<std::any>;

template <class M = void, class V = void, class C = void>
class BaseApplication;

namespace detail {
// `from` as a T, or std::logic_error naming both classes.
template <class T, class From>
T& CastTo(From& from) {
    T* cast = dynamic_cast<T*>(&from);
    if (!cast) {
        throw std::logic_error(std::string("cannot cast ") + typeid(from).name() + " to " +
                               typeid(T).name());
    }
    return *cast;
}
}  // namespace detail

template <class T = void>
class Element;

template <>
class Element<void> : public platform::Script {
  public:
    // The first application of the loaded scenes, cached once found. Throws
    // std::logic_error when there is none yet (searched again on the next use).
    BaseApplication<>& app();
    // The application, or null when there is none yet.
    BaseApplication<>* FindApp();

    // Sends `p_event` with this element as target, at once.
    void Notify(const std::string& p_event, NotificationData p_data = {});
    // Sends `p_event` after `p_delay` seconds of scaled game time (a routine of
    // the application, which ends with it).
    void Notify(float p_delay, const std::string& p_event, NotificationData p_data = {});

    // Visits this element's object and its descendants depth first, in
    // pre-order; a false return skips the node's descendants.
    void Traverse(const std::function<bool(platform::SceneObject&)>& p_callback);

    // Writes "<ClassName>> <p_msg>" to the debug log when the application's
    // `verbose` is at least `p_verbose` (without an application: only level 0 or less).
    void Log(std::string_view p_msg, int p_verbose = 0);
    // The registered type name of this element ("CPApplication").
    std::string ClassName() const;

    // --- keyed lookups (component types; the cache is `_store`) ----------
    template <class T>
    T* Assert(T* p_var, bool p_global = false) {
        if (p_var) {
            return p_var;
        }
        return p_global ? platform::SceneObject::FindFirstOfType<T>(true)
                        : Owner().GetComponentInChildren<T>(true);
    }
    template <class T>
    T* Assert(const std::string& p_key, bool p_global = false) {
        if (T* cached = Cached<T>(p_key)) {
            return cached;
        }
        return Store(p_key, Assert<T>(static_cast<T*>(nullptr), p_global));
    }
    template <class T>
    T* AssertLocal(const std::string& p_key) {
        if (T* cached = Cached<T>(p_key)) {
            return cached;
        }
        return Store(p_key, Owner().GetComponent<T>());
    }
    template <class T>
    T* AssertLocal(T* p_var, const std::string& p_store) {
        if (!p_store.empty()) {
            if (T* cached = Cached<T>(p_store)) {
                return cached;
            }
        }
        T* found = p_var ? p_var : Owner().GetComponent<T>();
        return p_store.empty() ? found : Store(p_store, found);
    }
    template <class T>
    T* AssertParent(const std::string& p_key) {
        if (T* cached = Cached<T>(p_key)) {
            return cached;
        }
        return Store(p_key, Owner().GetComponentInParent<T>());
    }
    template <class T>
    T* AssertParent(T* p_var, const std::string& p_store) {
        if (!p_store.empty()) {
            if (T* cached = Cached<T>(p_store)) {
                return cached;
            }
        }
        T* found = p_var ? p_var : Owner().GetComponentInParent<T>();
        return p_store.empty() ? found : Store(p_store, found);
    }
    template <class T>
    T* AssertCache(const std::string& p_store, T* p_value) {
        if (T* cached = Cached<T>(p_store)) {
            return cached;
        }
        return Store(p_store, p_value);
    }
    // This element as a T (std::logic_error when it is not one).
    template <class T>
    T& Cast() {
        return detail::CastTo<T>(*this);
    }
    // The T on the object reached by walking children named by the parts of
    // "a.b.c" from this element's object; null as soon as a name is missing.
    template <class T>
    T* Find(std::string_view p_path) {
        platform::SceneObject* node = FindNode(p_path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* AssertFind(const std::string& p_path) {
        if (T* cached = Cached<T>(p_path)) {
            return cached;
        }
        return Store(p_path, Find<T>(p_path));
    }

  protected:
    // The object at a "."-separated path of child names below this element's object.
    platform::SceneObject* FindNode(std::string_view path) const;

  private:
    template <class T>
    T* Cached(const std::string& key) {
        auto it = _store.find(key);
        if (it == _store.end()) {
            return nullptr;
        }
        if (!it->second) {
            _store.erase(it);  // destroyed since: search again
            return nullptr;
        }
        return &detail::CastTo<T>(*it->second.Get());
    }
    template <class T>
    T* Store(const std::string& key, T* value) {
        if (value) {
            _store[key] = platform::Ref<platform::Component>(value);
        }
        return value;
    }

    platform::Ref<platform::Script> m_app;
    std::map<std::string, platform::Ref<platform::Component>, std::less<>> _store;
};

template <class T>
class Element : public Element<void> {
  public:
    // The application as its own class T.
    T& app() { return detail::CastTo<T>(Element<void>::app()); }
};

}  // namespace CrossPromotion
