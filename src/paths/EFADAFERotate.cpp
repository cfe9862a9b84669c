/*
 * Hands the whole motion to one looping tween at start; linear easing keeps the rate even where
 * turns meet.
 */
#include "paths/EFADAFERotate.h"

#include "platform/core/Registry.h"
#include "platform/tween/Tween.h"

using namespace platform;

REGISTER_SCRIPT(EFADAFERotate);

void EFADAFERotate::OnStart() {
    Tween::RotateBy(&Owner(), {0.0f, 0.0f, 360.0f},
                    {.easing = Ease::Linear, .loop = LoopType::Loop});
}
