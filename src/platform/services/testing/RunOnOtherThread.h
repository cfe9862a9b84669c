#pragma once
// For test doubles: runs a job on a thread of its own and waits for it, so a
// completion reaches game code off the test's thread, as a phone's service
// would deliver it, yet at a moment the test chooses.
#include <functional>
#include <thread>

namespace platform::services::testing {

inline void RunOnOtherThread(const std::function<void()>& job) {
    std::thread worker(job);
    worker.join();
}

}  // namespace platform::services::testing
