/*
 * Logs whatever a job throws instead of letting it escape, since an exception leaving a thread's
 * function would terminate the process.
 */
#include "platform/services/detail/GuardedJob.h"

#include <exception>

#include "platform/core/Log.h"

namespace platform::services::detail {

void RunGuarded(const std::function<void()>& step, const std::string& worker) {
    try {
        step();
    } catch (const std::exception& e) {
        Log::Error(worker + ": a job failed: " + e.what());
    } catch (...) {
        Log::Error(worker + ": a job failed");
    }
}

}  // namespace platform::services::detail
