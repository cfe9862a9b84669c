#pragma once
// The local-notification service of this machine: the pending notifications
// are kept in notifications.json of the data directory (replaced atomically on
// every change) with the wall-clock time at which a phone would show each one;
// one whose time has passed counts as shown and is dropped at the next change.
// `dinopark notifications` prints them with ListPendingNotifications.
//
// Trace events: "notification.schedule" {delay, title, message} and
// "notification.cancel_all".
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/NotificationService.h"

namespace platform::services {

// One pending notification as stored.
struct PendingNotification {
    int id = 0;
    NotificationRequest request;
    std::chrono::system_clock::time_point scheduledAt{};
    std::chrono::system_clock::time_point dueAt{};
};

class LocalNotificationService : public NotificationService {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `now` is the wall clock; the system clock when empty (tests move it).
    explicit LocalNotificationService(std::filesystem::path dataDirectory, Clock now = {});

    int Schedule(const NotificationRequest& request) override;
    void CancelAll() override;

    // The notifications not yet due, soonest first.
    std::vector<PendingNotification> Pending() const;

    // notifications.json in `dataDirectory`.
    static std::filesystem::path File(const std::filesystem::path& dataDirectory);

  private:
    // Reads the stored notifications into `pending`; false when the file is unreadable
    // and could not be kept aside, so that it must not be written over.
    bool LoadLocked(std::vector<PendingNotification>& pending) const;
    void StoreLocked(const std::vector<PendingNotification>& pending) const;

    std::filesystem::path file_;
    Clock now_;
    mutable std::mutex mutex_;
};

// The pending notifications kept in `dataDirectory`, soonest first, as of `now`.
std::vector<PendingNotification> ReadPendingNotifications(
    const std::filesystem::path& dataDirectory,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
// The same as a JSON array of {id, title, message, smallIcon, tint, largeIcon,
// delaySeconds, scheduledAt, dueAt}.
nlohmann::json PendingNotificationsJson(const std::filesystem::path& dataDirectory);
// The same as text for a person, one notification a line, or a line saying there are none.
std::string ListPendingNotifications(const std::filesystem::path& dataDirectory);

}  // namespace platform::services
