/*
 * Hands the target's current position to the object's navigation agent each frame, so a moving
 * target stays followed.
 */
#include "vr/SimpleNavAgent.h"

#include "platform/core/Registry.h"
#include "platform/movers/NavigationAgent.h"

using namespace platform;

REGISTER_SCRIPT(SimpleNavAgent, field("target", &SimpleNavAgent::target));

void SimpleNavAgent::OnUpdate() {
    if (!target) {
        return;
    }
    if (auto* agent = GetComponent<NavigationAgent>()) {
        agent->SetDestination(target->Position());
    }
}
