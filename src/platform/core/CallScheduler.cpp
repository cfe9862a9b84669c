#include "platform/core/detail/CallScheduler.h"

#include <algorithm>

#include "platform/core/Script.h"
#include "platform/core/detail/DueTime.h"

namespace platform {
void CallScheduler::Schedule(Script* owner, const BoundCall& method, double now, double delay,
                             double period) {
    wheel_.Insert(Call{now + delay, detail::ReadyTime(now, delay), now, delay, ++sequence_,
                       Ref<Script>(owner), owner, method, period > 0.0 ? period : 0.0, false});
}

template <class F>
void CallScheduler::ForEachPending(F&& f) {
    wheel_.ForEach(f);
    // A call of the running step may cancel the ones after it.
    for (size_t i = next_ + 1; i < due_.size(); ++i) {
        f(due_[i]);
    }
    for (auto& c : repeats_) {
        f(c);
    }
}

void CallScheduler::Cancel(const Script* owner, std::string_view method) {
    ForEachPending([&](Call& c) {
        if (c.ownerKey == owner && c.method.Name() == method) {
            c.cancelled = true;
        }
    });
}

void CallScheduler::CancelAll(const Script* owner) {
    ForEachPending([&](Call& c) {
        if (c.ownerKey == owner) {
            c.cancelled = true;
        }
    });
}

bool CallScheduler::IsScheduled(const Script* owner, std::string_view method) const {
    bool found = false;
    const_cast<CallScheduler*>(this)->ForEachPending([&](const Call& c) {
        found =
            found || (!c.cancelled && c.ownerKey == owner && c.method.Name() == method && c.owner);
    });
    return found;
}

void CallScheduler::Step(double now) {
    // Repeats that ran last frame go back in first, so a repeat runs at most
    // once per frame however short its period.
    for (auto& c : repeats_) {
        if (!c.cancelled) {
            wheel_.Insert(std::move(c));
        }
    }
    repeats_.clear();
    // Calls scheduled by the calls of this step and already due run in this
    // step too, after the ones taken before them.
    due_.clear();
    next_ = 0;
    for (wheel_.TakeDue(now, due_); next_ < due_.size(); ++next_) {
        Call& c = due_[next_];
        Script* s = c.owner.Get();
        if (!c.cancelled && s) {
            if (c.period <= 0.0) {
                c.method.InvokeLogged({});
            } else {
                // The repeat is listed before the call, so that the call may
                // cancel it. Only this step adds to repeats_, so the element
                // stays put meanwhile.
                c.offset += c.period;
                c.due = c.origin + c.offset;
                c.ready = detail::ReadyTime(c.origin, c.offset);
                c.sequence = ++sequence_;
                repeats_.push_back(std::move(c));
                repeats_.back().method.InvokeLogged({});
            }
        }
        if (next_ + 1 == due_.size()) {
            wheel_.TakeDue(now, due_);
        }
    }
    due_.clear();
    next_ = 0;
}

}  // namespace platform
