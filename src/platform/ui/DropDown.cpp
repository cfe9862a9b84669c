/*
 * Keeps the chosen index inside the options. A change is fitted, stored, shown in the caption and
 * traced before listeners run, so they see the new choice; an unchanged index does none of this.
 */
#include "platform/ui/DropDown.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

int DropDown::Fit(int index) const {
    // The empty case is split off because clamp would get an upper bound of -1, below its lower
    // one, which is undefined.
    return options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void DropDown::Apply(int index, bool notify) {
    index = Fit(index);
    if (index == value_) {
        return;
    }
    value_ = index;
    ShowCaption();
    detail::TraceUI("ui.value", *this, value_);
    if (notify) {
        onValueChanged.Invoke();
    }
}

void DropDown::SetValue(int index) {
    Apply(index, true);
}
void DropDown::SetValueWithoutNotify(int index) {
    Apply(index, false);
}

void DropDown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    ShowCaption();
    // Refits the old index: 4 with three new options becomes 2 and notifies. An index that still
    // fits returns early, so the caption is refreshed above.
    SetValue(value_);
}

void DropDown::SetCaptionText(Text* text) {
    captionText_ = text;
    ShowCaption();
}

void DropDown::ShowCaption() {
    if (Text* t = captionText_.Get()) {
        int i = Fit(value_);
        t->SetText(options_.empty() ? std::string() : options_[static_cast<size_t>(i)]);
    }
}

void DropDown::OnEnable() {
    // Assigned directly, so enabling corrects the index without a trace or onValueChanged.
    value_ = Fit(value_);
    ShowCaption();
}

template <>
struct detail::UIFields<DropDown> {
    static constexpr auto options = &DropDown::options_;
    static constexpr auto value = &DropDown::value_;
    static constexpr auto captionText = &DropDown::captionText_;
};

using DropDownFields = detail::UIFields<DropDown>;
REGISTER_COMPONENT(DropDown, base<Selectable>(), field("options", DropDownFields::options),
                   field("value", DropDownFields::value),
                   field("captionText", DropDownFields::captionText),
                   field("onValueChanged", &DropDown::onValueChanged));

}  // namespace platform
