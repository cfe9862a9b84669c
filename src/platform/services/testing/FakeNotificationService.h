#pragma once
// A local-notification service for tests: it keeps the pending requests in
// memory and counts the cancellations.
#include <mutex>
#include <vector>

#include "platform/services/NotificationService.h"

namespace platform::services::testing {

class FakeNotificationService : public NotificationService {
  public:
    int Schedule(const NotificationRequest& request) override;
    void CancelAll() override;

    // The requests scheduled since the last CancelAll, in order.
    std::vector<NotificationRequest> Pending() const;
    int CancelAllCount() const;

  private:
    mutable std::mutex mutex_;
    std::vector<NotificationRequest> pending_;
    int nextId_ = 1;
    int cancelAll_ = 0;
};

}  // namespace platform::services::testing
