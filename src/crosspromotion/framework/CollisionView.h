#pragma once
// Collisions as "@collision.enter", "@collision.stay" and "@collision.exit",
// with a copy of the collision record as data.
#include "crosspromotion/framework/ColliderView.h"
#include "platform/physics/Collision.h"

namespace CrossPromotion {

template <class T = BaseApplication<>>
class CollisionView : public ColliderView<T> {
  public:
    void OnCollisionEnter(const platform::Collision& collision) override {
        if (this->enter) {
            this->Send("@collision.enter", {collision});
        }
    }
    void OnCollisionStay(const platform::Collision& collision) override {
        if (this->stay) {
            this->Send("@collision.stay", {collision});
        }
    }
    void OnCollisionExit(const platform::Collision& collision) override {
        if (this->exit) {
            this->Send("@collision.exit", {collision});
        }
    }
};

}  // namespace CrossPromotion
