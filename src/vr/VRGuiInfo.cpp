// Arrows and the hint text are shown and hidden through their objects'
// active flags, so every change of the guidance is visible on the trace;
// their colours go through their renderers' own materials.
#include "vr/VRGuiInfo.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "vr/MoveSwitch.h"

using namespace platform;

REGISTER_SCRIPT(VRGuiInfo, field("normal", &VRGuiInfo::normal), field("darken", &VRGuiInfo::darken),
                field("darkenDarker", &VRGuiInfo::darkenDarker),
                field("animationTime", &VRGuiInfo::animationTime), field("text", &VRGuiInfo::text),
                field("darkenText", &VRGuiInfo::darkenText),
                field("lookToMove", &VRGuiInfo::lookToMove),
                field("lookToStop", &VRGuiInfo::lookToStop), field("arrows", &VRGuiInfo::arrows),
                field("switches", &VRGuiInfo::switches),
                routine("ArrowsAnimation", &VRGuiInfo::ArrowsAnimation),
                routine("SwitchCounter", &VRGuiInfo::SwitchCounter),
                method("CheckVisibility", &VRGuiInfo::CheckVisibility));

namespace {

// Without a camera the result is 0, which lies below every limit in CheckVisibility, so the whole
// guidance shows.
float CameraQuaternionX() {
    Camera* camera = Camera::Main();
    return camera ? camera->Owner().Rotation().x : 0.0f;
}

void Show(const Ref<MeshRenderer>& renderer, bool shown) {
    if (renderer) {
        renderer->Owner().SetActive(shown);
    }
}

void Paint(const Ref<MeshRenderer>& renderer, const Color& color) {
    if (renderer) {
        renderer->SetColor(color);
    }
}

}  // namespace

void VRGuiInfo::OnEnable() {
    // Set before the routine starts, because ArrowsAnimation ends at once when it finds the flag
    // false.
    arrowsStarted = true;
    normalInUse = normal;
    darkenInUse = darken;
    StartRoutine(ArrowsAnimation());
    MoveSwitch::OnMoveSwitch.Subscribe(this, [this](bool isMoving) { OnSwitch(isMoving); });
}

void VRGuiInfo::OnDisable() {
    arrowsStarted = false;
    MoveSwitch::OnMoveSwitch.UnsubscribeAll(this);
}

void VRGuiInfo::ColorText(const Color& c) {
    Paint(text, c);
}

// Each pass dims one arrow, waits, then restores it; with three arrows the order is 0, 1, 2, 0.
// The colours in use are read afresh on both sides of the wait, so a dimming by SwitchCounter
// takes effect in the middle of a blink.
Routine VRGuiInfo::ArrowsAnimation() {
    size_t index = 0;
    while (arrowsStarted) {
        if (arrows.empty()) {
            co_return;
        }
        const Ref<MeshRenderer>& arrow = arrows[index % arrows.size()];
        ++index;
        Paint(arrow, darkenInUse);
        if (darkenText) {
            ColorText(darkenInUse);
        }
        co_await Wait(animationTime);
        Paint(arrow, normalInUse);
        if (darkenText) {
            ColorText(normalInUse);
        }
        CheckVisibility(CameraQuaternionX());
    }
}

// The limits fall along the list, so the arrows vanish from the third to the first as x grows: at
// 0.1 the first two show and the third, with limit 0.08, is hidden. Arrows after the third are
// left as they are.
void VRGuiInfo::CheckVisibility(float x) {
    // Fewer than three arrows show what there is; the text is checked anyway.
    static constexpr float kShownBelow[] = {0.16f, 0.12f, 0.08f};
    for (size_t i = 0; i < 3 && i < arrows.size(); ++i) {
        Show(arrows[i], x < kShownBelow[i]);
    }
    // Passing 1.0 fails this test and all the arrow limits, which is how SwitchCounter hides
    // everything in one call.
    Show(text, x < 1.0f);
}

void VRGuiInfo::OnSwitch(bool isMoving) {
    // A scene without the hint textures keeps the hint it shows rather than
    // blanking it.
    const std::shared_ptr<Texture>& hint = isMoving ? lookToStop : lookToMove;
    if (text && hint) {
        text->GetMaterial()->SetMainTexture(hint);
    }
    StartRoutine(SwitchCounter(animationTime));
}

// The first switch only counts, the second and third dim the colours, and from the fourth on the
// animation is stopped and the guidance hidden.
Routine VRGuiInfo::SwitchCounter(float delay) {
    ++switches;
    if (switches > 3) {
        arrowsStarted = false;
        // Outlasts a blink in progress, whose closing CheckVisibility could show the arrows again:
        // with a delay of 0.2 the hiding comes at 0.3 seconds.
        co_await Wait(delay + 0.1);
        CheckVisibility(1.0f);
    } else if (switches >= 2) {
        normalInUse = darken;
        darkenInUse = darkenDarker;
        // When the text blinks, the animation loop picks up the new colours for it by itself.
        if (!darkenText) {
            ColorText(normalInUse);
        }
    }
}
