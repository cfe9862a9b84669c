/*
 * Completes the services' pending work first, then advances their clocks by unscaled time.
 */
#include "platform/services/ServicesFrameStep.h"

#include "platform/services/Services.h"

namespace platform::services {

void ServicesFrameStep::Input() {
    Services::Pump();
    Services::Tick(Engine::Current().GetTime().unscaledDelta);
}

}  // namespace platform::services
