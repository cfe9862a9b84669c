/*
 * Records each opened URL as a string of its own under a mutex and returns the list as a copy.
 */
#include "platform/services/testing/FakeDeviceBridge.h"

namespace platform::services::testing {

void FakeDeviceBridge::OpenUrl(std::string_view url) {
    std::lock_guard lock(mutex_);
    opened_.emplace_back(url);
}

std::vector<std::string> FakeDeviceBridge::OpenedUrls() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

}  // namespace platform::services::testing
