#pragma once
// Internal: scheduled calls by name. Due calls sit in a min-heap on scaled
// time; a call (or a repeat) that becomes due is run at the scheduled-call
// step of the first frame at or after its time, at most once per frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Script;

class CallScheduler {
  public:
    void Schedule(Script* owner, std::string_view method, double due, double period);
    void Cancel(const Script* owner, std::string_view method);
    void CancelAll(const Script* owner);
    bool IsScheduled(const Script* owner, std::string_view method) const;
    // Step 7: runs the calls due at `now`.
    void Step(double now);

  private:
    struct Call {
        double due;
        uint64_t sequence;
        Ref<Script> owner;
        const Script* ownerKey;
        std::string method;
        double period;
        bool cancelled;
    };
    std::vector<Call> heap_;
    std::vector<Call> repeats_;
    uint64_t sequence_ = 0;
};

}  // namespace platform
