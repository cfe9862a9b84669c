#pragma once
// Where the engine's frame time comes from: a fixed step for headless runs
// and tests, the machine's monotonic clock for interactive runs.
namespace platform {

// Where frame time comes from.
class Clock {
  public:
    virtual ~Clock() = default;
    // Real seconds since the previous frame.
    virtual double NextDelta() = 0;
};

// A clock of exactly 1/fps seconds per frame, for headless runs and tests.
class FixedStepClock final : public Clock {
  public:
    explicit FixedStepClock(double fps = 60.0) : step_(1.0 / fps) {}
    double NextDelta() override { return step_; }

  private:
    double step_;
};

// The machine's monotonic clock, for interactive runs.
class WallClock final : public Clock {
  public:
    double NextDelta() override;

  private:
    double last_ = -1.0;
};

}  // namespace platform
