/*
 * Turns promotion events into analytics log calls. The public methods only pick the parameter:
 * Count logs a 1 under a name built from item and suffix, Name logs the game's name as text. Both
 * pass the logging to Analytics::Enqueue instead of calling the service themselves.
 */
#include "settings/CrossPromotionAnalytics.h"

#include "platform/services/Services.h"
#include "settings/Analytics.h"

using platform::services::Services;

namespace zentik {

namespace {

void Count(const std::string& itemName, const char* suffix) {
    // The item kind becomes part of the parameter name: "icon" with "_widget_click" gives
    // "icon_widget_click".
    std::string parameter = itemName + suffix;
    Analytics::Enqueue([parameter] {
        Services::Analytics().LogEvent("CrossPromotion", parameter, std::int32_t{1});
    });
}

void Name(const char* parameter, const std::string& gameName) {
    // `gameName` is copied as a string, so the view made inside stays valid; `parameter` is copied
    // only as a pointer, so callers must pass text that outlives the action, such as a literal.
    Analytics::Enqueue([parameter, gameName] {
        Services::Analytics().LogEvent("CP_Names", parameter, std::string_view(gameName));
    });
}

}  // namespace

void CrossPromotionAnalytics::WidgetImpression(const std::string& itemName) {
    Count(itemName, "_widget_impression");
}

void CrossPromotionAnalytics::WidgetClicked(const std::string& itemName) {
    Count(itemName, "_widget_click");
}

void CrossPromotionAnalytics::WindowConfirmed(const std::string& itemName) {
    Count(itemName, "_window_confirm");
}

void CrossPromotionAnalytics::WindowCanceled(const std::string& itemName) {
    Count(itemName, "_window_cancel");
}

void CrossPromotionAnalytics::WidgetGameNameOnClick(const std::string& gameName) {
    Name("clicked", gameName);
}

void CrossPromotionAnalytics::WindowGameNameConfirm(const std::string& gameName) {
    Name("confirm", gameName);
}

}  // namespace zentik
