#pragma once
// The playback state of one clip of a ClipPlayer: where the clip stands (time
// in seconds and normalised time, time / length), how fast it runs, whether
// it plays and with what weight it takes part in the pose. A state lives as
// long as its player; pointers to it stay valid.
#include <memory>
#include <string>

#include "platform/animation/KeyframeClip.h"
#include "platform/animation/WrapMode.h"

namespace platform {

class ClipState {
  public:
    explicit ClipState(std::shared_ptr<const KeyframeClip> clip);

    const std::string& Name() const { return clip_->Name(); }
    const KeyframeClip& Clip() const { return *clip_; }
    // Seconds of the clip (the clip's own length).
    float Length() const { return clip_->Length(); }

    // Seconds of clip time played; past Length() in Loop, PingPong and
    // ClampForever. Setting it moves the clip there without firing the
    // events in between.
    float Time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    // Time() / Length().
    float NormalizedTime() const;
    void SetNormalizedTime(float normalized);
    // Clip seconds per second of scaled game time; 1 is normal, 0 holds.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // A playing state advances and takes part in the pose.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Share in the pose when several states play (they are averaged by weight).
    float Weight() const { return weight_; }
    void SetWeight(float weight) { weight_ = weight; }
    // Starts as the clip's own mode.
    WrapMode Wrap() const { return wrap_; }
    void SetWrap(WrapMode mode) { wrap_ = mode; }

    // Seconds into the clip that `Time()` shows in the pose, after wrapping.
    float LocalTime() const;

  private:
    friend class ClipPlayer;

    std::shared_ptr<const KeyframeClip> clip_;
    double time_ = 0.0;
    float speed_ = 1.0f;
    float weight_ = 1.0f;
    bool enabled_ = false;
    // The next step fires events from exactly time_ on (it was set or started).
    bool jumped_ = true;
    // The frame in which the state started; it does not advance in that frame.
    long startFrame_ = -1;
    // A Once clip reached its end in this step: posed there, then stopped.
    bool ending_ = false;
    WrapMode wrap_;
};

}  // namespace platform
