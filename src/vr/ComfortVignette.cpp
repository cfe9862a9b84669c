/*
 * Compares the body's position and the view's yaw with the previous frame's to decide whether the
 * player is being moved, then steps the picture's opacity towards its target. Enabling resets that
 * state and clears the picture at once.
 */
#include "vr/ComfortVignette.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

REGISTER_SCRIPT(ComfortVignette, field("body", &ComfortVignette::body),
                field("vignette", &ComfortVignette::vignette),
                field("moveSpeed", &ComfortVignette::moveSpeed),
                field("strength", &ComfortVignette::strength),
                field("fadeTime", &ComfortVignette::fadeTime));

namespace {

// A change of the view's yaw per frame below this is a smooth turn; a snap
// turn (30 degrees at once) is no motion the eye follows.
constexpr float kSmoothTurnDegrees = 10.0f;

}  // namespace

void ComfortVignette::OnEnable() {
    // The first update then only records a position, so a move made while disabled does not count
    // as motion.
    hasLast_ = false;
    moved_ = false;
    shown_ = 0.0f;
    Apply();
}

void ComfortVignette::OnUpdate() {
    const float dt = Time::Delta();
    const bool on = VRSettings::IsVRActive() &&
                    PreferenceStore::Current().GetInt("PrefComfortVignette", 1) != 0;
    bool moved = false;
    const float yaw = VRInput::ViewYawOffset();
    if (body) {
        const glm::vec3 at = body->Position();
        // Without elapsed time there is no speed to compute, and nothing counts as moved.
        if (hasLast_ && dt > 0.0f) {
            const glm::vec2 step(at.x - last_.x, at.z - last_.z);
            const float turned = std::abs(yaw - lastYaw_);
            moved = glm::length(step) / dt >= moveSpeed ||
                    (turned > 0.0f && turned < kSmoothTurnDegrees);
        }
        last_ = at;
        hasLast_ = true;
    }
    lastYaw_ = yaw;
    moved_ = moved;
    // Only the target depends on the mode and preference; Moved() reports motion either way.
    const float target = on && moved ? strength : 0.0f;
    // With strength 1 and fadeTime 0.25, a 0.05 s frame changes the opacity by 0.2; a fadeTime of
    // 0 jumps straight to the target.
    const float step = fadeTime > 0.0f ? Time::UnscaledDelta() / fadeTime * strength : strength;
    shown_ = target > shown_ ? std::min(target, shown_ + step) : std::max(target, shown_ - step);
    Apply();
}

void ComfortVignette::Apply() {
    if (!vignette) {
        return;
    }
    Color c = vignette->GetColor();
    if (c.a != shown_) {
        c.a = shown_;
        vignette->SetColor(c);
    }
}
