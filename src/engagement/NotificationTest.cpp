/*
 * Drives GameNotification with fixed texts whenever the application is paused.
 */
#include "engagement/NotificationTest.h"

#include "engagement/GameNotification.h"
#include "platform/core/Registry.h"

REGISTER_SCRIPT(NotificationTest);

void NotificationTest::OnEnable() {
    GameNotification::RegisterForNotification();
}

void NotificationTest::OnApplicationPause(bool paused) {
    if (!paused) {
        return;
    }
    const platform::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    // Clearing comes first: done afterwards it would cancel the two new requests, and without it
    // repeated pauses would pile up duplicates.
    GameNotification::ClearNotifications();
    GameNotification::ScheduleNotification(5, "tit5", "msg5", white);
    GameNotification::ScheduleNotification(10, "tit10", "msg10", white);
}
