#pragma once
// An on/off switch: a click flips it while it is usable. `graphic` (the
// check mark) is enabled exactly while it is on. Traced as `ui.value`
// {path, value}.
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Toggle : public Selectable, public PointerClickHandler {
  public:
    // Run after each change; listeners read IsOn().
    SceneEvent onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* CheckMark() const { return graphic_.Get(); }
    void SetCheckMark(Graphic* graphic);

    void OnPointerClick(const PointerEventData& event) override;

  protected:
    void OnEnable() override;

  private:
    template <class>
    friend struct detail::UIFields;
    void Apply(bool on, bool notify);
    void ShowCheckMark();
    bool isOn_ = false;
    Ref<Graphic> graphic_;
};

}  // namespace platform
