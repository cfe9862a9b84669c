/*
 * Funnels clicks and both setters through Apply, which stores the state, switches the check mark,
 * traces and then notifies if asked. Scene data writes the fields directly, so OnEnable brings the
 * check mark into line without a trace or a notification.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

void Toggle::Apply(bool on, bool notify) {
    // Setting the state it already has neither traces nor notifies.
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    ShowCheckMark();
    detail::TraceUI("ui.value", *this, isOn_);
    // Notifying comes last, so listeners find the new state and check mark in place.
    if (notify) {
        onValueChanged.Invoke();
    }
}

void Toggle::SetIsOn(bool on) {
    Apply(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Apply(on, false);
}

void Toggle::SetCheckMark(Graphic* graphic) {
    graphic_ = graphic;
    ShowCheckMark();
}

void Toggle::ShowCheckMark() {
    if (Graphic* g = graphic_.Get()) {
        g->SetEnabled(isOn_);
    }
}

void Toggle::OnPointerClick(const PointerEventData& /*event*/) {
    if (IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::OnEnable() {
    ShowCheckMark();
}

template <>
struct detail::UIFields<Toggle> {
    static constexpr auto isOn = &Toggle::isOn_;
    static constexpr auto graphic = &Toggle::graphic_;
};

REGISTER_COMPONENT(Toggle, base<Selectable>(), field("isOn", detail::UIFields<Toggle>::isOn),
                   field("graphic", detail::UIFields<Toggle>::graphic),
                   field("onValueChanged", &Toggle::onValueChanged));

}  // namespace platform
