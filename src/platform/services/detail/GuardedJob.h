#pragma once
// A service job run so that what it throws is logged, never lost or fatal:
// shared by the native and the browser workers.
#include <functional>
#include <string>

namespace platform::services::detail {

// Runs `step`; an exception becomes one error naming `worker`.
void RunGuarded(const std::function<void()>& step, const std::string& worker);

}  // namespace platform::services::detail
