/*
 * Makes three hit-zone handlers available by name to scene data; each writes one debug line and
 * keeps no state.
 */
#include "episodes/Hunt.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(Hunt, method("Head", &Hunt::Head), method("Heart", &Hunt::Heart),
                method("Body", &Hunt::Body));

void Hunt::Head() {
    Log::Debug("Head");
}

void Hunt::Heart() {
    Log::Debug("Heart");
}

void Hunt::Body() {
    Log::Debug("Body");
}
