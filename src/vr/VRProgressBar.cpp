/*
 * Shows dwell progress by sliding a texture along a strip. Callers use the static SetProgressBar,
 * which forwards to the bar enabled last; ShowProgress then moves the offset and switches the
 * renderer on or off.
 */
#include "vr/VRProgressBar.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"

using namespace platform;

Ref<VRProgressBar> VRProgressBar::instance;

REGISTER_SCRIPT(VRProgressBar, field("zeroOffset", &VRProgressBar::zeroOffset),
                field("maxOffet", &VRProgressBar::maxOffet),
                field("meshRenderer", &VRProgressBar::meshRenderer),
                field("orgTextureOffset", &VRProgressBar::orgTextureOffset),
                method("SetProgressBar", &VRProgressBar::ShowProgress));
REGISTER_ENGINE_STATICS(VRProgressBar::instance);

void VRProgressBar::OnEnable() {
    instance = this;
    meshRenderer = GetComponent<Renderer>();
    meshMaterial = meshRenderer ? meshRenderer->GetMaterial() : nullptr;
    if (meshMaterial) {
        orgTextureOffset = meshMaterial->MainTextureOffset();
    }
    // Starts the bar hidden; this goes through the shared instance, so that must already be set.
    SetProgressBar(0.0f);
}

void VRProgressBar::SetProgressBar(float progress) {
    if (VRProgressBar* bar = instance.Get()) {
        bar->ShowProgress(progress);
    }
}

void VRProgressBar::ShowProgress(float progress) {
    Renderer* renderer = meshRenderer.Get();
    // Zero puts the offset back to empty as well as hiding the strip, so the next dwell doesn't
    // open on an old value.
    if (progress == 0.0f) {
        if (meshMaterial) {
            meshMaterial->SetMainTextureOffset({zeroOffset, 0.0f});
        }
        if (renderer) {
            renderer->SetEnabled(false);
        }
        return;
    }
    if (renderer && !renderer->Enabled()) {
        renderer->SetEnabled(true);
    }
    if (meshMaterial) {
        // Linear between the two offsets: with the defaults, 50 gives 0.15 + 0.5 * 0.39 = 0.345.
        meshMaterial->SetMainTextureOffset(
            {zeroOffset + progress / 100.0f * (maxOffet - zeroOffset), 0.0f});
    }
}
