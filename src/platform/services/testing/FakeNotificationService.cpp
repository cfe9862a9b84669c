/*
 * Keeps scheduled requests in a list under a mutex. Ids count up from 1 and do not restart after
 * CancelAll, which is itself counted even when nothing is pending.
 */
#include "platform/services/testing/FakeNotificationService.h"

namespace platform::services::testing {

int FakeNotificationService::Schedule(const NotificationRequest& request) {
    std::lock_guard lock(mutex_);
    pending_.push_back(request);
    return nextId_++;
}

void FakeNotificationService::CancelAll() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    ++cancelAll_;
}

std::vector<NotificationRequest> FakeNotificationService::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

int FakeNotificationService::CancelAllCount() const {
    std::lock_guard lock(mutex_);
    return cancelAll_;
}

}  // namespace platform::services::testing
