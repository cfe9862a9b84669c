#pragma once
// A list of actions bound to a control or script, in the scene data or in
// code, invoked together and in the order bound. A data-bound action calls a
// registered method by name on a component (with an optional argument),
// starts a registered routine of a script by name, or calls "SetActive" on an
// object. Names are resolved when bound (NamedCall.h), so a wrong one is a
// load error; targets destroyed since binding are skipped. Reading from scene
// data is FieldTraits<SceneEvent>, defined with the rest of this class.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MethodArg.h"
#include "platform/core/NamedCall.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

class SceneEvent {
  public:
    struct Action {
        BoundCall call;           // a method to call or a routine to start, or
        Ref<SceneObject> object;  // the target of "SetActive"
        MethodArg arg;
        std::function<void()> listener;  // a code-bound listener
        int token = 0;
    };

    // Binds a code listener; returns a token for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int token);
    // Removes the code listeners (data-bound actions stay).
    void RemoveAllListeners();
    // Binds a call of `method` on `target` (a registered method of its
    // type); false, with an error in the log, when it has none or `arg`
    // does not fit.
    bool BindMethod(Component* target, std::string_view method, MethodArg arg = {});
    // Binds starting the routine `routine` of `target` (a registered routine
    // of its type), given `arg`; each invoke starts one more run of it.
    bool BindRoutine(Component* target, std::string_view routine, MethodArg arg = {});
    // Binds a call already resolved, given `arg`.
    void Bind(const BoundCall& call, MethodArg arg);
    // Binds "SetActive" with `active` on `target`.
    void BindSetActive(SceneObject* target, bool active);

    // Runs every action in bound order. Actions bound while it runs wait for
    // the next Invoke.
    void Invoke() const;
    size_t Count() const { return actions_ ? actions_->size() : 0; }
    const std::vector<Action>& Actions() const;
    // For editing the bound actions in place (the scene loader, cloning).
    std::vector<Action>& MutableActions() { return Edit(); }

  private:
    bool BindNamed(Component* target, std::string_view name, NamedKinds kind, MethodArg arg);

    // The list is shared with any Invoke that is running (and with copies of
    // this event) and copied only when edited while shared, so invoking
    // allocates nothing and a listener may still rebind the event it runs in.
    std::vector<Action>& Edit();

    std::shared_ptr<std::vector<Action>> actions_;
    int lastToken_ = 0;
};

}  // namespace platform
