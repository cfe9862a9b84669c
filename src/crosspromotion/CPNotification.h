/*
 * Gives senders and listeners of the promotion one shared spelling for each notification. CPWidget
 * hands these constants to Notify, and it is the text that travels, not the name of the constant.
 * A listener that writes a text by hand has to match it letter for letter, "crosspromition" and
 * the double underscores in some of the widget texts included.
 */
#pragma once
// The names of the promotion module's notifications.
namespace CrossPromotion {

struct CPNotification {
    static constexpr const char* AdvertiseLoaded = "crosspromition.advertise.loaded";
    static constexpr const char* AdvertiseWindowShowed = "crosspromition.advertise.window_showed";
    static constexpr const char* AdvertiseWindowCanceled =
        "crosspromition.advertise.window_canceled";
    static constexpr const char* AdvertiseWindowConfirmed =
        "crosspromition.advertise.window_confirmed";
    static constexpr const char* AdvertiseGoToStore = "crosspromition.advertise.go_to_store";
    static constexpr const char* AdvertiseWidgetRefreshRequest =
        "crosspromition.advertise.widget_refresh_request";
    static constexpr const char* AdvertiseWidgetClicked = "crosspromition.advertise.widget_clicked";
    static constexpr const char* AdvertiseWidgetIconImpression =
        "crosspromition.advertise.widget__icon_impression";
    static constexpr const char* AdvertiseWidgetIconClicked =
        "crosspromition.advertise.widget__icon_click";
    static constexpr const char* AdvertiseWidgetVideoImpression =
        "crosspromition.advertise.widget_video_impression";
    static constexpr const char* AdvertiseWidgetVideoClicked =
        "crosspromition.advertise.widget__video_click";
    // This text and the next have no "advertise." part, so a test for the prefix
    // "crosspromition.advertise." accepts AdvertiseWidgetClicked but neither of these two.
    static constexpr const char* AdvertiseWidgetGameNameClicked =
        "crosspromition.widget_gamename_clicked";
    static constexpr const char* AdvertiseWindowGameNameConfirmed =
        "crosspromition.window_gamename_confirmed";
};

}  // namespace CrossPromotion
