/*
 * Passes the game's notification requests straight to the platform's notification service and
 * keeps no state of its own. Scheduling fills one request with fixed icons and the caller's texts,
 * delay and tint; clearing cancels everything pending, and the two registration calls are empty.
 */
#include "engagement/GameNotification.h"

#include "platform/services/Services.h"

using platform::services::LargeIcon;
using platform::services::NotificationRequest;
using platform::services::Services;
using platform::services::SmallIcon;

void GameNotification::ScheduleNotification(double seconds, const std::string& title,
                                            const std::string& message, platform::Color iconColor) {
    NotificationRequest request;
    request.delaySeconds = seconds;
    request.title = title;
    request.message = message;
    request.smallIcon = SmallIcon::Event;
    request.smallIconTint = {iconColor.r, iconColor.g, iconColor.b, iconColor.a};
    request.largeIcon = LargeIcon::ApplicationIcon;
    Services::Notifications().Schedule(request);
}

void GameNotification::ClearNotifications() {
    Services::Notifications().CancelAll();
}

void GameNotification::RegisterForNotification() {}

void GameNotification::UnregisterFromNotification() {}
