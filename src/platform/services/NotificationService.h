#pragma once
// The phone's local-notification service: notifications that the phone shows
// later, without a server. The game schedules them and cancels all of its
// pending ones; nothing is read back. Game thread.
#include <string>

namespace platform::services {

// The service's built-in small icons, in the service's order.
enum class SmallIcon { Bell, Clock, Event, Heart, Message, Star };

// The notification's large icon.
enum class LargeIcon { None, ApplicationIcon };

// A colour with components from 0 to 1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct NotificationRequest {
    // Seconds of wall-clock time from now until the phone shows it.
    double delaySeconds = 0;
    std::string title;
    std::string message;
    SmallIcon smallIcon = SmallIcon::Event;
    Rgba smallIconTint;
    LargeIcon largeIcon = LargeIcon::ApplicationIcon;
};

// "bell", "clock", "event", "heart", "message" or "star".
const char* SmallIconName(SmallIcon icon);

class NotificationService {
  public:
    virtual ~NotificationService() = default;

    // Schedules `request`; returns its id among the pending notifications.
    virtual int Schedule(const NotificationRequest& request) = 0;
    // Cancels every pending notification of the application.
    virtual void CancelAll() = 0;
};

}  // namespace platform::services
