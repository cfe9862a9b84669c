#pragma once
// A script meets the same missing partner again on every contact, frame or
// loop of its schedule; one warning per script and partner says enough and
// keeps the log of a half-built scene readable while it still runs.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

class WarningOnce {
  public:
    // True the first time `what` (a string literal naming the partner, kept
    // and compared by address) comes up for this holder; false after that.
    bool First(const char* what) {
        if (std::find(told_.begin(), told_.end(), what) != told_.end()) {
            return false;
        }
        told_.push_back(what);
        return true;
    }
    // Logs `text` as a warning the first time `what` comes up.
    void Warn(const char* what, const std::string& text) {
        if (First(what)) {
            Log::Warning(text);
        }
    }

  private:
    std::vector<const char*> told_;
};

}  // namespace platform
