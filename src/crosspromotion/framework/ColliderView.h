#pragma once
// A view on a collider: the contacts that its flags ask for become
// notifications (TriggerView and CollisionView name them).
#include "crosspromotion/framework/NotificationView.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace CrossPromotion {

template <class T = BaseApplication<>>
class ColliderView : public NotificationView<T> {
  public:
    // Which contacts are reported.
    bool enter = true;
    bool exit = false;
    bool stay = false;

    // The collider set with the scene, else the one on this view's object.
    platform::Collider* collider() {
        if (!m_collider) {
            m_collider = platform::Ref<platform::Collider>(
                this->template GetComponent<platform::Collider>());
        }
        return m_collider.Get();
    }
    void SetCollider(platform::Collider* value) {
        m_collider = platform::Ref<platform::Collider>(value);
    }

  private:
    platform::Ref<platform::Collider> m_collider;
};

}  // namespace CrossPromotion
