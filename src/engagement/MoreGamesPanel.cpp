#include "engagement/MoreGamesPanel.h"

#include <string>

#include "engagement/detail/Links.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "settings/MoreGamesSettings.h"

using namespace platform;

namespace zentik {

REGISTER_COMPONENT_AS(zentik::MoreGamesPanel, "MoreGamesPanel",
                      field("games", &MoreGamesPanel::games), method("Show", &MoreGamesPanel::Show),
                      method("Hide", &MoreGamesPanel::Hide));

void MoreGamesPanel::Show() {
    Owner().SetActive(true);
}

void MoreGamesPanel::Hide() {
    Owner().SetActive(false);
}

const Params* MoreGamesPanel::GetGame(std::string_view name) {
    if (!MoreGamesSettings::Data) {
        return nullptr;
    }
    for (const Params& entry : MoreGamesSettings::Data->games) {
        if (entry.objName == name) {
            return &entry;
        }
    }
    return nullptr;
}

void MoreGamesPanel::OnEnable() {
    back_.Add(BackKey::kPanel, "MoreGamesPanel", [this] {
        Hide();
        return true;
    });
    if (!MoreGamesSettings::IsMoreGamesOn) {
        return;
    }
    // Copies of the references: moving a button re-attaches it, and its
    // callbacks may touch this panel.
    const std::vector<Ref<SceneObject>> buttons = games;
    for (const Ref<SceneObject>& ref : buttons) {
        SceneObject* object = ref.Get();
        if (!object) {
            continue;
        }
        if (const Params* entry = GetGame(object->Name())) {
            SetUpButton(*object, *entry);
        }
    }
}

void MoreGamesPanel::OnDisable() {
    back_.Clear();
}

void MoreGamesPanel::SetUpButton(SceneObject& object, const Params& entry) {
    if (!entry.isEnabled) {
        object.SetActive(false);
    }
    if (entry.bundleGoogle == services::Services::Device().PackageIdentifier()) {
        object.SetAsLastSibling();
        // Last, and not shown at all: the player has this game already.
        object.SetActive(false);
    }
    auto* button = object.GetComponent<Button>();
    if (!button) {
        return;
    }
    // The identifier becomes part of a store link; one that is not a package
    // identifier could rewrite the link's query, so the button keeps what the
    // scene gave it.
    if (!platform::io::IsPackageIdentifier(entry.bundleGoogle)) {
        Log::Warning(
            "MoreGamesPanel: the more-games entry \"" + entry.objName +
            "\" has the store identifier \"" + entry.bundleGoogle +
            "\", which is not a package identifier; its button is left as the scene set it");
        return;
    }
    button->ReplaceClickListeners([url = entry.GetDownloadUrl()] {
        engagement::detail::OpenCheckedLink("MoreGamesPanel", "the store link", url,
                                            platform::io::LinkUse::StorePage);
    });
}

}  // namespace zentik
