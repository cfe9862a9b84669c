// Routine frames. What it must guarantee: a frame given back is handed out
// again only for a frame of the same size class, and never twice at once; the
// kept frames are freed when their thread ends. How: one free list per size
// class of 64 bytes up to 2 KiB, per thread (routines are made on the game
// thread, but nothing breaks if another thread makes or ends one: a frame
// freed there simply joins that thread's lists). Larger frames go to the heap
// each time. Under the address sanitizer nothing is kept, so that a use of an
// ended routine's frame is still caught.
#include "platform/core/detail/RoutineFrames.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DP_ROUTINE_FRAMES_KEPT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DP_ROUTINE_FRAMES_KEPT 0
#endif
#endif
#ifndef DP_ROUTINE_FRAMES_KEPT
#define DP_ROUTINE_FRAMES_KEPT 1
#endif

namespace platform::detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // up to 2 KiB

struct FreeFrame {
    FreeFrame* next;
};

struct KeptFrames {
    std::array<FreeFrame*, kClasses> heads{};
    ~KeptFrames() {
        for (FreeFrame*& head : heads) {
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
};

thread_local KeptFrames gKept;

// The size class of a frame of `bytes`, or kClasses for one too large to keep.
std::size_t ClassOf(std::size_t bytes) {
    const std::size_t index = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    return index < kClasses ? index : kClasses;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (!DP_ROUTINE_FRAMES_KEPT || c == kClasses) {
        return ::operator new(bytes);
    }
    if (FreeFrame* frame = gKept.heads[c]) {
        gKept.heads[c] = frame->next;
        return frame;
    }
    return ::operator new((c + 1) * kGranule);
}

void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept {
    if (!frame) {
        return;
    }
    const std::size_t c = ClassOf(bytes);
    if (!DP_ROUTINE_FRAMES_KEPT || c == kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* kept = static_cast<FreeFrame*>(frame);
    kept->next = gKept.heads[c];
    gKept.heads[c] = kept;
}

}  // namespace platform::detail
