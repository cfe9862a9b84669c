#pragma once
// The base of the phone VR runtime's scene components. The display-mode
// scripts switch them on and off (the component's enabled flag, or its
// object's active flag); each switch shows on the trace as `vr.component`
// {name: the component's type, enabled: whether it now works}. Tearing a
// scene down is not traced.
#include "platform/core/Component.h"

namespace platform {

class VRRuntimeComponent : public Component {
  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void TraceSwitch(bool enabled) const;
};

}  // namespace platform
