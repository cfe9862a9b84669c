/*
 * Turns animation callbacks into notifications of the promotion application. Each callback tests
 * its own flag, then gives Send a suffix and its data; Send looks up the application and appends
 * the suffix to the notification text. With notification "door" and enter set, entering a state
 * sends "door@animator-enter".
 */
#include "crosspromotion/framework/AnimatorView.h"

#include <functional>

#include "platform/animation/Animator.h"
#include "platform/animation/StateHookRegistration.h"

namespace CrossPromotion {

REGISTER_STATE_HOOK(AnimatorView, field("notification", &AnimatorView::notification),
                    field("enter", &AnimatorView::enter), field("update", &AnimatorView::update),
                    field("exit", &AnimatorView::exit), field("move", &AnimatorView::move),
                    field("ik", &AnimatorView::ik), field("begin", &AnimatorView::begin),
                    field("end", &AnimatorView::end));

BaseApplication<>* AnimatorView::app() {
    // The result can be null on one call and set on the next, so callers test it each time and do
    // not keep it.
    return BaseApplication<>::Find(m_app);
}

void AnimatorView::Send(platform::Animator& animator, const char* suffix, NotificationData data) {
    // With no application the notification is dropped, not queued for later.
    if (BaseApplication<>* application = app()) {
        application->Notify(notification + suffix, &animator, data);
    }
}

void AnimatorView::OnEntered(platform::Animator& animator, const platform::StateInfo& state,
                             int layer) {
    if (enter) {
        // The data is positional: the state comes first and the layer second, as in the other
        // "@animator-" notifications.
        Send(animator, "@animator-enter", {state, layer});
    }
}

void AnimatorView::OnUpdated(platform::Animator& animator, const platform::StateInfo& state,
                             int layer) {
    // The flag is tested before Send, so with update clear no text is built and no application is
    // looked up.
    if (update) {
        Send(animator, "@animator-update", {state, layer});
    }
}

void AnimatorView::OnLeft(platform::Animator& animator, const platform::StateInfo& state,
                          int layer) {
    if (exit) {
        Send(animator, "@animator-exit", {state, layer});
    }
}

void AnimatorView::OnRootMotionStep(platform::Animator& animator, const platform::StateInfo& state,
                                    int layer) {
    if (move) {
        Send(animator, "@animator-move", {state, layer});
    }
}

void AnimatorView::OnInverseKinematics(platform::Animator& animator,
                                       const platform::StateInfo& state, int layer) {
    if (ik) {
        Send(animator, "@animator-ik", {state, layer});
    }
}

// The machine is named by its path; the hash of that path stands for it.
void AnimatorView::OnMachineEntered(platform::Animator& animator, std::string_view machine) {
    if (begin) {
        // The cast keeps only the low bits of a wider hash: with a 32-bit int, 0x1FFFFFFFF becomes
        // -1. The number can be negative, two paths can share one, and std::hash may differ
        // between library implementations, so compare it only with a hash made the same way in the
        // same run and do not store it.
        Send(animator, "@fsm-enter", {static_cast<int>(std::hash<std::string_view>{}(machine))});
    }
}

void AnimatorView::OnMachineLeft(platform::Animator& animator, std::string_view machine) {
    if (end) {
        // Hashed exactly as on entry, so a listener can pair the two notifications of one machine
        // by this number.
        Send(animator, "@fsm-exit", {static_cast<int>(std::hash<std::string_view>{}(machine))});
    }
}

}  // namespace CrossPromotion
