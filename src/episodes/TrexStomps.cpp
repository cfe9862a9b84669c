/*
 * Registers one method per foot by name, so the scene's data can bind to them. Each foot has its
 * own source, and an unset one stays silent.
 */
#include "episodes/TrexStomps.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(TrexStomps, field("left", &TrexStomps::left), field("right", &TrexStomps::right),
                method("RightStomp", &TrexStomps::RightStomp),
                method("LeftStomp", &TrexStomps::LeftStomp));

void TrexStomps::RightStomp() {
    if (right) {
        right->PlayOnce(right->clip);
    }
}

void TrexStomps::LeftStomp() {
    if (left) {
        left->PlayOnce(left->clip);
    }
}
