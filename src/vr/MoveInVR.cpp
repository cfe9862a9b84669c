/*
 * Keeps a flag that moveStart sets and moveStop clears, both registered by name; enabling or
 * disabling the script also clears it, so movement must be started anew after either.
 */
#include "vr/MoveInVR.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(MoveInVR, field("CanMove", &MoveInVR::CanMove),
                method("moveStart", &MoveInVR::moveStart), method("moveStop", &MoveInVR::moveStop));

void MoveInVR::moveStart() {
    CanMove = true;
}

void MoveInVR::moveStop() {
    CanMove = false;
}

void MoveInVR::OnEnable() {
    CanMove = false;
}

void MoveInVR::OnDisable() {
    CanMove = false;
}

void MoveInVR::OnStart() {
    startPosition = Owner().Position();
}
