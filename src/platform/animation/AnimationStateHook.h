#pragma once
// A script attached to a state (or a sub-machine) of an animator controller.
// The controller's data names the hook's type and sets its fields; every
// animator that uses the controller makes its own instances. The animator
// calls, during its step (frame step 9):
//
//   OnLeft / OnEntered   when a transition leaves its state and enters the next
//                        (the old state's OnLeft first), and OnEntered for the
//                        first state when the animator starts;
//   OnUpdated            on every later step while the state stays current;
//   OnRootMotionStep     on every step, after the object's scripts had
//                        Script::OnRootMotion;
//   OnInverseKinematics  on every step of a layer that asks for an IK pass;
//   OnMachineEntered / OnMachineLeft   for hooks on a sub-machine, when a
//                        transition goes into or out of it.
// A hook on a sub-machine also gets the state calls of every state in it. An
// exception thrown by a hook is logged with the hook, state and object and
// the animation goes on.
//
// Register a hook type in its .cpp with REGISTER_STATE_HOOK
// (StateHookRegistration.h), in the engine's type registry.
#include <string_view>

#include "platform/animation/StateInfo.h"
#include "platform/core/Registered.h"

namespace platform {

class Animator;
struct TypeInfo;

class AnimationStateHook : public Registered {
  public:
    virtual ~AnimationStateHook() = default;

    virtual void OnEntered(Animator& /*animator*/, const StateInfo& /*state*/, int /*layer*/) {}
    virtual void OnUpdated(Animator& /*animator*/, const StateInfo& /*state*/, int /*layer*/) {}
    virtual void OnLeft(Animator& /*animator*/, const StateInfo& /*state*/, int /*layer*/) {}
    virtual void OnRootMotionStep(Animator& /*animator*/, const StateInfo& /*state*/,
                                  int /*layer*/) {}
    virtual void OnInverseKinematics(Animator& /*animator*/, const StateInfo& /*state*/,
                                     int /*layer*/) {}
    // `machine` is the sub-machine's path in the controller ("Locomotion/Run").
    virtual void OnMachineEntered(Animator& /*animator*/, std::string_view /*machine*/) {}
    virtual void OnMachineLeft(Animator& /*animator*/, std::string_view /*machine*/) {}

    // The registered type name ("TrexRoarStrong").
    std::string_view TypeName() const;

  private:
    friend class Animator;
    const TypeInfo* type_ = nullptr;
};

}  // namespace platform
