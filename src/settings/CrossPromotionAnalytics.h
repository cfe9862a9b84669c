#pragma once
// The cross-promotion events: what the player does with the promotion widget
// and its confirmation window. `itemName` is the item kind ("icon" or
// "video"), `gameName` the promoted game's name. Game thread only.
#include <string>

namespace zentik {

class CrossPromotionAnalytics {
  public:
    // "CrossPromotion" with <itemName>_widget_impression = 1.
    static void WidgetImpression(const std::string& itemName);
    // "CrossPromotion" with <itemName>_widget_click = 1.
    static void WidgetClicked(const std::string& itemName);
    // "CrossPromotion" with <itemName>_window_confirm = 1.
    static void WindowConfirmed(const std::string& itemName);
    // "CrossPromotion" with <itemName>_window_cancel = 1.
    static void WindowCanceled(const std::string& itemName);
    // "CP_Names" with clicked = `gameName`.
    static void WidgetGameNameOnClick(const std::string& gameName);
    // "CP_Names" with confirm = `gameName`.
    static void WindowGameNameConfirm(const std::string& gameName);
};

}  // namespace zentik
