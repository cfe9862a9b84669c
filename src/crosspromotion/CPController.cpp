/*
 * Turns the module's notifications into actions: it shows the widget or the confirmation window,
 * opens store pages, reports analytics and asks the model for the next game. OnNotification is the
 * entry point and compares the event name branch by branch. A request for the next game is not run
 * there but pushed on `queue`, from which OnUpdate takes one action per frame, so a handler can
 * still use the model's current game after making the request.
 */
#include "crosspromotion/CPController.h"

#include <any>

#include "crosspromotion/CPApplication.h"
#include "crosspromotion/CPConfirmationWindow.h"
#include "crosspromotion/CPNotification.h"
#include "crosspromotion/CPWidget.h"
#include "crosspromotion/framework/detail/Register.h"
#include "platform/core/Log.h"
#include "platform/io/LinkPolicy.h"
#include "platform/services/Services.h"
#include "settings/CrossPromotionAnalytics.h"

using zentik::CrossPromotionAnalytics;

namespace CrossPromotion {

CP_REGISTER(CPController, "CPController",
            method("PrepareNextAdvertisement", &CPController::PrepareNextAdvertisement));

namespace {
// "video" when the data's first value is true, else "icon".
std::string ItemKind(const NotificationData& data) {
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // unexpected data counts as "icon".
    const bool* video = data.empty() ? nullptr : std::any_cast<bool>(&data.front());
    return video && *video ? "video" : "icon";
}

// Null when the data is empty or its first value is not exactly a shared_ptr<Game>. Both Show and
// OpenUrl take a null game as the model's current one.
std::shared_ptr<Game> GameOf(const NotificationData& data) {
    if (data.empty()) {
        return nullptr;
    }
    const auto* game = std::any_cast<std::shared_ptr<Game>>(&data.front());
    return game ? *game : nullptr;
}
}  // namespace

void CPController::OnUpdate() {
    if (queue.empty()) {
        return;
    }
    // Moved out and popped before it runs, so the action may push to `queue` itself; what it adds
    // waits for a later frame.
    std::function<void()> action = std::move(queue.front());
    queue.pop_front();
    action();
}

void CPController::PrepareNextAdvertisement() {
    queue.push_back([this] {
        // The model is looked up when the action runs, not when it is queued.
        if (CPModel* model = app().model()) {
            model->PrepareNextAdvertisement();
        }
    });
}

void CPController::OpenUrl(const std::shared_ptr<Game>& game) {
    std::shared_ptr<Game> target = game;
    if (!target) {
        CPModel* model = app().model();
        target = model ? model->currentGame : nullptr;
    }
    if (!target) {
        return;
    }
    const std::string url = target->GetDownloadUrl();
    if (url.empty()) {
        Log("No store page opened for \"" + target->Name +
            "\": its PlayStoreBundle is not a package identifier");
        return;
    }
    // The catalogue comes from outside: only the store's own link, checked whole.
    if (!platform::io::IsAllowedLink(url, platform::io::LinkUse::StorePage)) {
        Log("No store page opened for \"" + target->Name + "\": \"" + url +
            "\" is not a store link");
        return;
    }
    platform::services::Services::Device().OpenUrl(url);
}

void CPController::OnNotification(const std::string& p_event, platform::Component*,
                                  NotificationData& p_data) {
    const std::string& e = p_event;
    if (e == CPNotification::AdvertiseLoaded) {
        try {
            if (CPView* view = app().view(); view && view->widget) {
                view->widget->Show();
            }
        } catch (const std::exception&) {
            // The widget hides itself on failure; the sender is not concerned.
        }
    } else if (e == CPNotification::AdvertiseWidgetRefreshRequest) {
        PrepareNextAdvertisement();
    } else if (e == CPNotification::AdvertiseWidgetIconImpression) {
        CrossPromotionAnalytics::WidgetImpression("icon");
    } else if (e == CPNotification::AdvertiseWidgetVideoImpression) {
        CrossPromotionAnalytics::WidgetImpression("video");
    } else if (e == CPNotification::AdvertiseWidgetIconClicked) {
        CrossPromotionAnalytics::WidgetClicked("icon");
    } else if (e == CPNotification::AdvertiseWidgetVideoClicked) {
        CrossPromotionAnalytics::WidgetClicked("video");
    } else if (e == CPNotification::AdvertiseWidgetClicked) {
        std::shared_ptr<Game> game = GameOf(p_data);
        CPModel* model = app().model();
        // With ShowDirectlyFromWidget the click goes straight to the store and the next game is
        // requested at once. Otherwise the window opens, and the request waits for its confirm or
        // cancel notification.
        if (model && model->ShowDirectlyFromWidget) {
            OpenUrl(game);
            PrepareNextAdvertisement();
        } else if (CPView* view = app().view(); view && view->confirmationWindow) {
            view->confirmationWindow->Show(game);
        }
        if (game) {
            CrossPromotionAnalytics::WidgetGameNameOnClick(game->Name);
        }
    } else if (e == CPNotification::AdvertiseWindowConfirmed) {
        // The confirmation carries only the video flag, so null lets OpenUrl take the model's
        // current game. The request on the next line is only queued and cannot replace that game
        // first.
        OpenUrl(nullptr);
        PrepareNextAdvertisement();
        if (!p_data.empty()) {
            CrossPromotionAnalytics::WindowConfirmed(ItemKind(p_data));
        }
    } else if (e == CPNotification::AdvertiseWindowCanceled) {
        PrepareNextAdvertisement();
        if (!p_data.empty()) {
            CrossPromotionAnalytics::WindowCanceled(ItemKind(p_data));
        }
    } else if (e == CPNotification::AdvertiseWindowGameNameConfirmed) {
        if (!p_data.empty()) {
            if (const auto* name = std::any_cast<std::string>(&p_data.front())) {
                CrossPromotionAnalytics::WindowGameNameConfirm(*name);
            }
        }
    } else if (e == "scene.start") {
        // Nothing to do at a scene's start.
    } else {
        // Events without a branch, such as the window's AdvertiseWindowShowed, end here and leave
        // only a debug line.
        platform::Log::Debug("Unhandled event: " + e);
    }
}

}  // namespace CrossPromotion
