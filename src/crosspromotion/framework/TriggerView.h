#pragma once
// Trigger-volume contacts as "@trigger.enter", "@trigger.stay" and
// "@trigger.exit", with the other collider as data.
#include "crosspromotion/framework/ColliderView.h"

namespace CrossPromotion {

template <class T = BaseApplication<>>
class TriggerView : public ColliderView<T> {
  public:
    void OnTriggerEnter(platform::Collider& other) override {
        if (this->enter) {
            this->Send("@trigger.enter", {&other});
        }
    }
    void OnTriggerStay(platform::Collider& other) override {
        if (this->stay) {
            this->Send("@trigger.stay", {&other});
        }
    }
    void OnTriggerExit(platform::Collider& other) override {
        if (this->exit) {
            this->Send("@trigger.exit", {&other});
        }
    }
};

}  // namespace CrossPromotion
