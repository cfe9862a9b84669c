#pragma once
// Pointer events on the view's object as notifications: "@down", "@click",
// "@up", "@over", "@out", and "@hold" on every frame while pressed (`hold`
// then counts the unscaled seconds held).
#include "crosspromotion/framework/NotificationView.h"
#include "platform/core/Time.h"
#include "platform/ui/PointerEvents.h"

namespace CrossPromotion {

template <class T = BaseApplication<>>
class ButtonView : public NotificationView<T>,
                   public platform::PointerDownHandler,
                   public platform::PointerClickHandler,
                   public platform::PointerUpHandler,
                   public platform::PointerEnterHandler,
                   public platform::PointerExitHandler {
  public:
    bool down = false;
    bool over = false;
    // Unscaled seconds the pointer has been held down.
    float hold = 0.0f;

    void OnStart() override {
        down = false;
        over = false;
        hold = 0.0f;
    }
    void OnUpdate() override {
        if (down) {
            this->Send("@hold");
            hold += platform::Time::UnscaledDelta();
        }
    }
    void OnPointerDown(const platform::PointerEventData&) override {
        down = true;
        hold = 0.0f;
        this->Send("@down");
    }
    void OnPointerClick(const platform::PointerEventData&) override { this->Send("@click"); }
    void OnPointerUp(const platform::PointerEventData&) override {
        down = false;
        hold = 0.0f;
        this->Send("@up");
    }
    void OnPointerEnter(const platform::PointerEventData&) override {
        over = true;
        this->Send("@over");
    }
    void OnPointerExit(const platform::PointerEventData&) override {
        over = false;
        this->Send("@out");
    }
};

}  // namespace CrossPromotion
