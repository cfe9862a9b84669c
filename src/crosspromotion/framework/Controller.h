#pragma once
// The reacting side of a promotion application: every controller in the
// application's subtree hears every notification, synchronously.
#include <string>

#include "crosspromotion/framework/Element.h"

namespace CrossPromotion {

template <class T = void>
class Controller;

template <>
class Controller<void> : public Element<void> {
  public:
    // `p_event` is the name, `p_target` the sender (may be null), `p_data` the
    // sender's values, shared with every other controller. Game thread.
    virtual void OnNotification(const std::string& p_event, platform::Component* p_target,
                                NotificationData& p_data) {
        (void)p_event;
        (void)p_target;
        (void)p_data;
    }
};

template <class T>
class Controller : public Controller<void> {
  public:
    // The application as its own class T.
    T& app() { return detail::CastTo<T>(Element<void>::app()); }
};

}  // namespace CrossPromotion
