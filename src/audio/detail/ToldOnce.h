#pragma once
// The audio scripts meet the same missing partner again on every contact,
// frame, effect or track; one line in the log per script and partner says
// enough, and keeps a half-built scene's log readable while it still runs.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace game_audio::detail {

class ToldOnce {
  public:
    // Logs `text` as a warning the first time `what` (a literal naming the
    // partner) comes up for this script; later calls say nothing.
    void Warn(const char* what, const std::string& text) {
        if (std::find(told_.begin(), told_.end(), what) != told_.end()) {
            return;
        }
        told_.push_back(what);
        platform::Log::Warning(text);
    }

  private:
    std::vector<const char*> told_;  // literals, compared by address
};

}  // namespace game_audio::detail
