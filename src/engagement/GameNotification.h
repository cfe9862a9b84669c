#pragma once
// The game's one way to the phone's local notifications: a notification after
// a delay, with the application's icon and the service's event icon in a
// tint, and cancelling all pending ones. Nothing is read back. Game thread.
#include <string>

#include "platform/core/Color.h"

class GameNotification {
  public:
    // Asks for a notification `seconds` (wall-clock seconds from now) later.
    static void ScheduleNotification(double seconds, const std::string& title,
                                     const std::string& message, platform::Color iconColor);
    // Cancels every pending notification of the application.
    static void ClearNotifications();
    // Nothing to do on this platform.
    static void RegisterForNotification();
    static void UnregisterFromNotification();
};
