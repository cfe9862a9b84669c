#pragma once
// The coaster ordering shared by the menu and the park: button i takes the
// catalogue entry of the i-th name of the remote ride order, for as many
// buttons and names as there are. A name the catalogue lacks leaves its
// button as it was (the catalogue logs it).
#include <algorithm>
#include <string>
#include <vector>

#include "menu/CoastersOrder.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "settings/GameSettings.h"

namespace menu::detail {

// What SetSceneButtonParams does on either kind of ride button: the ride's
// scene name, its picture when both the button and the entry have one, and
// its caption when the button has one. Null changes nothing.
template <class Button>
void TakeRide(Button& button, const zentik::CoastersOrder::Param* data) {
    if (!data) {
        return;
    }
    button.sceneName = data->sceneName;
    if (button.image && data->sprite) {
        button.image->SetPicture(data->sprite);
    }
    if (button.label) {
        button.label->SetText(data->labelText);
    }
}

// `owner` is the ordering script, named in the message when it has no catalogue.
template <class Button>
void ApplyRideOrder(const platform::Script& owner,
                    const platform::Ref<zentik::CoastersOrder>& catalogue,
                    const std::vector<platform::Ref<Button>>& buttons) {
    const zentik::CoastersOrder* order = catalogue.Get();
    if (!order) {
        platform::Log::Warning(
            std::string(owner.TypeName()) + " " + owner.Owner().Path() +
            ": no coastersOrder catalogue set; the ride buttons keep their scenes");
        return;
    }
    const auto& names = zentik::GameSettings::coasters_order;
    const size_t count = std::min(buttons.size(), names.size());
    for (size_t i = 0; i < count; ++i) {
        const zentik::CoastersOrder::Param* data = order->FindParams(names[i]);
        if (Button* button = buttons[i].Get()) {
            button->SetSceneButtonParams(data);
        }
    }
}

}  // namespace menu::detail
