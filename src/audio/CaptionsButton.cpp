/*
 * Polls the two preferences and rewrites the label only when one differs from the value last
 * shown, so changes made elsewhere appear too.
 */
#include "audio/CaptionsButton.h"

#include "audio/CaptionSystem.h"
#include "audio/CaptionTable.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(CaptionsButton, field("label", &CaptionsButton::label),
                method("Switch", &CaptionsButton::Switch),
                method("Refresh", &CaptionsButton::Refresh));

void CaptionsButton::OnEnable() {
    Refresh();
}

void CaptionsButton::OnUpdate() {
    if (PreferenceStore::Current().GetInt("Language", 0) != language_ ||
        (CaptionSystem::On() ? 1 : 0) != on_) {
        Refresh();
    }
}

void CaptionsButton::Switch() {
    CaptionSystem::SetOn(!CaptionSystem::On());
    Refresh();
}

void CaptionsButton::Refresh() {
    // Both values are recorded even without a label; otherwise OnUpdate would see a difference and
    // refresh on every update.
    language_ = PreferenceStore::Current().GetInt("Language", 0);
    on_ = CaptionSystem::On() ? 1 : 0;
    if (label) {
        label->SetText(CaptionTable::ControlLabel(language_, on_ == 1));
    }
}
