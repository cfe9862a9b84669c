#pragma once
// A view whose notifications are all named by one prefix set in the scene
// (`notification`) followed by a fixed suffix ("@click", "@timer.step", ...).
#include <string>

#include "crosspromotion/framework/BaseApplication.h"
#include "crosspromotion/framework/View.h"

namespace CrossPromotion {

template <class T = BaseApplication<>>
class NotificationView : public View<T> {
  public:
    // Prefix of every notification this view sends.
    std::string notification;

  protected:
    // Sends `notification` + `suffix` with this view as target.
    void Send(const char* suffix, NotificationData data = {}) {
        Element<void>::Notify(notification + suffix, std::move(data));
    }
};

}  // namespace CrossPromotion
