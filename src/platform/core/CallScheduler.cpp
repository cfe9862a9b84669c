#include "platform/core/detail/CallScheduler.h"

#include <algorithm>

#include "platform/core/Script.h"
#include "platform/core/detail/DueTime.h"

namespace platform {
namespace {
bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}
}  // namespace

void CallScheduler::Schedule(Script* owner, const BoundCall& method, double now, double delay,
                             double period) {
    heap_.push_back(Call{now + delay, detail::ReadyTime(now, delay), now, delay, ++sequence_,
                         Ref<Script>(owner), owner, method, period > 0.0 ? period : 0.0, false});
    std::push_heap(heap_.begin(), heap_.end(), [](auto& a, auto& b) { return Later(a, b); });
}

void CallScheduler::Cancel(const Script* owner, std::string_view method) {
    for (auto& c : heap_) {
        if (c.ownerKey == owner && c.method.Name() == method) {
            c.cancelled = true;
        }
    }
    for (auto& c : repeats_) {
        if (c.ownerKey == owner && c.method.Name() == method) {
            c.cancelled = true;
        }
    }
}

void CallScheduler::CancelAll(const Script* owner) {
    for (auto& c : heap_) {
        if (c.ownerKey == owner) {
            c.cancelled = true;
        }
    }
    for (auto& c : repeats_) {
        if (c.ownerKey == owner) {
            c.cancelled = true;
        }
    }
}

bool CallScheduler::IsScheduled(const Script* owner, std::string_view method) const {
    auto match = [&](const Call& c) {
        return !c.cancelled && c.ownerKey == owner && c.method.Name() == method && c.owner;
    };
    return std::any_of(heap_.begin(), heap_.end(), match) ||
           std::any_of(repeats_.begin(), repeats_.end(), match);
}

void CallScheduler::Step(double now) {
    auto cmp = [](auto& a, auto& b) { return Later(a, b); };
    // Repeats that ran last frame go back in first, so a repeat runs at most
    // once per frame however short its period.
    for (auto& c : repeats_) {
        if (!c.cancelled) {
            heap_.push_back(std::move(c));
            std::push_heap(heap_.begin(), heap_.end(), cmp);
        }
    }
    repeats_.clear();
    while (!heap_.empty() && heap_.front().ready <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), cmp);
        Call c = std::move(heap_.back());
        heap_.pop_back();
        Script* s = c.owner.Get();
        if (c.cancelled || !s) {
            continue;
        }
        if (c.period <= 0.0) {
            c.method.InvokeLogged({});
            continue;
        }
        // The repeat is listed before the call, so that the call may cancel
        // it. Only this step adds to repeats_, so the element stays put
        // meanwhile.
        c.offset += c.period;
        c.due = c.origin + c.offset;
        c.ready = detail::ReadyTime(c.origin, c.offset);
        c.sequence = ++sequence_;
        repeats_.push_back(std::move(c));
        repeats_.back().method.InvokeLogged({});
    }
}

}  // namespace platform
