/*
 * Clears `finish` on the mover of each listed rock when any collider enters, passing over entries
 * without a MovePlayerWithWaitTime.
 */
#include "episodes/RockAvalanche.h"

#include "episodes/detail/Parts.h"
#include "platform/core/Registry.h"
#include "paths/MovePlayerWithWaitTime.h"

using namespace platform;

REGISTER_SCRIPT(RockAvalanche, field("rocks", &RockAvalanche::rocks));

void RockAvalanche::OnTriggerEnter(Collider&) {
    for (const auto& rock : rocks) {
        if (auto* mover = episodes::detail::PartOf<MovePlayerWithWaitTime>(rock)) {
            mover->finish = false;
        }
    }
}
