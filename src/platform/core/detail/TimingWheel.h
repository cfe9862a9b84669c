#pragma once
// Internal: timed entries kept by the clock value at which they fall due, for
// the timed waits of routines and the scheduled calls.
//
// Guarantees:
// - inserting is constant time and allocates nothing in steady state: an entry
//   goes into the slot of 1/128 s it falls due in, a list through one pool of
//   entries whose unused nodes are kept;
// - a frame costs the slots its clock step passes over (two or three at 60 fps,
//   one compare each when empty) plus the entries it takes, so
//   the frame where a thousand waits of one period fall due together pays for
//   those thousand and no logarithm each;
// - the entries due in one frame come out in the order of (due, sequence), the
//   order a heap would give: they arrive in slot order, mostly sorted, and are
//   sorted only when they are not;
// - an entry due beyond the wheel's span (8 s) waits in a small heap and joins
//   the wheel once the span reaches it; an entry whose time is not a number
//   never falls due (it would otherwise disorder the heap and hold back every
//   entry behind it).
//
// Entry: movable, with `double ready` (when it counts as due, detail/DueTime.h),
// `double due` and `uint64_t sequence` (its order among entries due in one frame).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform::detail {

template <class Entry>
class TimingWheel {
  public:
    static constexpr double kSlotsPerSecond = 128.0;
    static constexpr size_t kSlots = 1024;

    // Lists `entry`; it falls due at the first TakeDue whose clock reaches its
    // ready time.
    void Insert(Entry entry) {
        if (std::isnan(entry.ready)) {
            entry.ready = std::numeric_limits<double>::infinity();
        }
        // A time already passed (negative ones too) joins the current slot,
        // which is always checked entry by entry; above it, truncation is the
        // slot number's floor.
        const double slot = entry.ready * kSlotsPerSecond;
        if (slot < static_cast<double>(cursor_ + static_cast<int64_t>(kSlots))) {
            Put(slot < static_cast<double>(cursor_ + 1) ? cursor_ : static_cast<int64_t>(slot),
                std::move(entry));
        } else {
            far_.push_back(std::move(entry));
            std::push_heap(far_.begin(), far_.end(), FarLater);
        }
        ++size_;
    }

    // Moves every entry whose ready time is at most `now` (seconds of the
    // wheel's clock) to the end of `out`, in the order of (due, sequence).
    void TakeDue(double now, std::vector<Entry>& out) {
        // The clock's slot; one not a number, or a clock gone back, stays put.
        const double clock = std::min(now * kSlotsPerSecond, kLastSlot);
        const int64_t target =
            clock >= static_cast<double>(cursor_ + 1) ? static_cast<int64_t>(clock) : cursor_;
        if (size_ == 0) {
            cursor_ = target;
            return;
        }
        const size_t first = out.size();
        // Every entry of a slot the clock has left behind is due.
        const int64_t passed = std::min(target - cursor_, static_cast<int64_t>(kSlots));
        for (int64_t i = 0; i < passed; ++i) {
            const size_t index = Index(cursor_ + i);
            if (slots_[index].head != kNone) {
                TakeSlot(index, now, out);
            }
        }
        cursor_ = target;
        const double spanEnd =
            static_cast<double>(cursor_ + static_cast<int64_t>(kSlots)) / kSlotsPerSecond;
        while (!far_.empty() && far_.front().ready < spanEnd) {
            std::pop_heap(far_.begin(), far_.end(), FarLater);
            Entry e = std::move(far_.back());
            far_.pop_back();
            --size_;
            if (e.ready <= now) {
                out.push_back(std::move(e));
            } else {
                Insert(std::move(e));
            }
        }
        // The current slot holds entries on both sides of `now`.
        const size_t index = Index(cursor_);
        if (slots_[index].head != kNone) {
            TakeSlot(index, now, out);
        }
        const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
        if (!std::is_sorted(begin, out.end(), Earlier)) {
            std::sort(begin, out.end(), Earlier);
        }
    }

    // Calls `f(entry)` for every listed entry, in no particular order.
    template <class F>
    void ForEach(F&& f) {
        if (size_ == 0) {
            return;
        }
        for (size_t w = 0; w < occupied_.size(); ++w) {
            for (uint64_t bits = occupied_[w]; bits != 0; bits &= bits - 1) {
                const size_t index = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
                for (uint32_t n = slots_[index].head; n != kNone; n = nodes_[n].next) {
                    f(nodes_[n].entry);
                }
            }
        }
        for (Entry& e : far_) {
            f(e);
        }
    }

    size_t Size() const { return size_; }

  private:
    static constexpr double kLastSlot = 1e15;  // keeps slot numbers within 64 bits
    static constexpr uint32_t kNone = UINT32_MAX;

    // The entries live in one pool, each slot a list through it in the order
    // of insertion: a slot reached for the first time allocates nothing.
    struct Node {
        Entry entry;
        uint32_t next;
    };
    struct Slot {
        uint32_t head = kNone;
        uint32_t tail = kNone;
    };

    static bool Earlier(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    }
    static bool FarLater(const Entry& a, const Entry& b) {
        return a.ready != b.ready ? a.ready > b.ready : a.sequence > b.sequence;
    }
    static size_t Index(int64_t slot) { return static_cast<size_t>(slot) & (kSlots - 1); }

    void Put(int64_t slot, Entry entry) {
        uint32_t n;
        if (free_ != kNone) {
            n = free_;
            free_ = nodes_[n].next;
            nodes_[n] = Node{std::move(entry), kNone};
        } else {
            n = static_cast<uint32_t>(nodes_.size());
            nodes_.push_back(Node{std::move(entry), kNone});
        }
        const size_t index = Index(slot);
        Slot& s = slots_[index];
        if (s.tail == kNone) {
            s.head = n;
            occupied_[index / 64] |= uint64_t{1} << (index % 64);
        } else {
            nodes_[s.tail].next = n;
        }
        s.tail = n;
    }
    // Moves the entries of slot `index` that are due at `now` to `out`, in
    // their order, and keeps the rest in theirs.
    void TakeSlot(size_t index, double now, std::vector<Entry>& out) {
        Slot& s = slots_[index];
        uint32_t kept = kNone;
        uint32_t n = s.head;
        s.head = kNone;
        while (n != kNone) {
            Node& node = nodes_[n];
            const uint32_t next = node.next;
            if (node.entry.ready <= now) {
                out.push_back(std::move(node.entry));
                node.next = free_;
                free_ = n;
                --size_;
            } else {
                node.next = kNone;
                if (kept == kNone) {
                    s.head = n;
                } else {
                    nodes_[kept].next = n;
                }
                kept = n;
            }
            n = next;
        }
        s.tail = kept;
        if (kept == kNone) {
            occupied_[index / 64] &= ~(uint64_t{1} << (index % 64));
        }
    }

    // Slot k of the wheel holds the entries of absolute slot n, n % kSlots == k,
    // for the one n in [cursor_, cursor_ + kSlots).
    std::array<Slot, kSlots> slots_;
    std::array<uint64_t, kSlots / 64> occupied_{};  // the slots with entries, for ForEach
    std::vector<Node> nodes_;
    uint32_t free_ = kNone;   // the pool's unused nodes, a list through `next`
    std::vector<Entry> far_;  // a min-heap on ready time
    int64_t cursor_ = 0;      // the absolute slot of the clock's last value
    size_t size_ = 0;
};

}  // namespace platform::detail
