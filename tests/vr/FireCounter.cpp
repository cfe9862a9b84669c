/*
 * Stores the current frame number on each call and registers the script so scenes can name it.
 */
#include "vr/FireCounter.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

REGISTER_COMPONENT_AS(vrtest::FireCounter, "FireCounter",
                      method("Fire", &vrtest::FireCounter::Fire));

namespace vrtest {

void FireCounter::Fire() {
    frames.push_back(platform::Time::FrameCount());
}

}  // namespace vrtest
