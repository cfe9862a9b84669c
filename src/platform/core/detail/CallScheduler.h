#pragma once
// Internal: scheduled calls by name. Calls sit in a timing wheel on scaled
// time (detail/TimingWheel.h); a call (or a repeat) that becomes due is run at
// the scheduled-call step of the first frame at or after its time, at most
// once per frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/NamedCall.h"
#include "platform/core/Ref.h"
#include "platform/core/detail/TimingWheel.h"

namespace platform {

class Script;

class CallScheduler {
  public:
    // `method` of `owner` falls due `delay` seconds after the scaled time
    // `now`, then every `period` seconds when that is above 0.
    void Schedule(Script* owner, const BoundCall& method, double now, double delay, double period);
    void Cancel(const Script* owner, std::string_view method);
    void CancelAll(const Script* owner);
    bool IsScheduled(const Script* owner, std::string_view method) const;
    // Step 7: runs the calls due at `now`.
    void Step(double now);

  private:
    // A repeat is due at origin + offset, offset growing by the period: the
    // rounding of each period is not summed into the due time.
    struct Call {
        double due;    // origin + offset: the order of calls due in one frame
        double ready;  // when it counts as due (detail/DueTime.h)
        double origin;
        double offset;
        uint64_t sequence;
        Ref<Script> owner;
        const Script* ownerKey;
        BoundCall method;  // its name lives in the registry: never copied
        double period;
        bool cancelled;
    };
    // Calls `f(call)` for every call not yet run or repeated.
    template <class F>
    void ForEachPending(F&& f);

    detail::TimingWheel<Call> wheel_;
    std::vector<Call> due_;  // the calls of the running step, in their order
    size_t next_ = 0;        // the next of them to run
    std::vector<Call> repeats_;
    uint64_t sequence_ = 0;
};

}  // namespace platform
