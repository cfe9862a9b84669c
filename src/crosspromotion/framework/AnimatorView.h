#pragma once
// An animation-state hook that reports its state's life as notifications of
// the promotion application: "@animator-enter", "@animator-update",
// "@animator-exit", "@animator-move", "@animator-ik" with {state, layer}, and
// "@fsm-enter" / "@fsm-exit" with {machine path hash}, each only when its flag
// is set. The animator is the target. Nothing is sent while no application
// is loaded; one is searched for again on the next call.
#include <string>

#include "crosspromotion/framework/BaseApplication.h"
#include "platform/animation/AnimationStateHook.h"
#include "platform/core/Ref.h"

namespace CrossPromotion {

class AnimatorView : public platform::AnimationStateHook {
  public:
    std::string notification;
    bool enter = false;
    bool update = false;
    bool exit = false;
    bool move = false;
    bool ik = false;
    bool begin = false;
    bool end = false;

    // The application, or null while none is loaded.
    BaseApplication<>* app();

    void OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
    void OnUpdated(platform::Animator& animator, const platform::StateInfo& state,
                   int layer) override;
    void OnLeft(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
    void OnRootMotionStep(platform::Animator& animator, const platform::StateInfo& state,
                          int layer) override;
    void OnInverseKinematics(platform::Animator& animator, const platform::StateInfo& state,
                             int layer) override;
    void OnMachineEntered(platform::Animator& animator, std::string_view machine) override;
    void OnMachineLeft(platform::Animator& animator, std::string_view machine) override;

  private:
    void Send(platform::Animator& animator, const char* suffix, NotificationData data);
    platform::Ref<platform::Script> m_app;
};

}  // namespace CrossPromotion
