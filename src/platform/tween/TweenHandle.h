#pragma once
// Names one tween for its life; reads as not running once it has ended,
// been stopped or lost its object. Handles are plain values, cheap to copy.
#include <cstdint>

namespace platform {

class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

    // True while the tween waits for its delay or runs.
    bool IsRunning() const;
    // Ends the tween where it stands (no complete handler).
    void Stop() const;
    // True for a handle that was given a tween (running or not).
    explicit operator bool() const { return generation_ != 0; }

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

  private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
