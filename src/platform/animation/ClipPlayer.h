#pragma once
// A keyframe-animation component: plays named clips on its object, each with
// a ClipState. Every animation step (frame step 9) the playing states advance
// by scaled time times their speed, fire the clip events they pass, and the
// object's local pose is set from them (averaged by weight when several
// play; a channel no playing clip has is left alone).
//
// Play(name) stops the other states and plays the named one from where it
// stands (0 after Stop or after a Once clip ended); playing a state that
// already plays changes nothing. A state started in a frame is posed at its
// time in that frame and advances from the next one. With playAutomatically
// the default clip plays each time the component becomes enabled on an
// active object.
//
// Clip events call the event's method by name on every script of the object
// whose type has it; when none has it, the log says so and play goes on.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/ClipState.h"
#include "platform/animation/KeyframeClip.h"
#include "platform/core/Component.h"

namespace platform {

class AnimationSystem;

class ClipPlayer : public Component {
  public:
    // --- fields set in scene data ------------------------------------------
    std::shared_ptr<const KeyframeClip> clip;                // the default clip
    std::vector<std::shared_ptr<const KeyframeClip>> clips;  // every clip it can play
    bool playAutomatically = true;

    // Plays the default clip; false (and a warning) when there is none.
    bool Play();
    // Plays the clip named `name`; false (and a warning) when it has none so named.
    bool Play(std::string_view name);
    // Stops every state and rewinds it to 0.
    void Stop();
    void Stop(std::string_view name);
    // Some state plays.
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // The state of the clip named `name`, or null; valid while the player lives.
    ClipState* State(std::string_view name);
    // Every state, in the order the clips were added.
    std::deque<ClipState>& States();
    // The default clip, or null.
    const KeyframeClip* DefaultClip() const { return clip.get(); }
    // Adds a clip the player can play (no effect when it has it already).
    void AddClip(std::shared_ptr<const KeyframeClip> added);
    // Sets the object's pose from the playing states now, without advancing.
    void Sample();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationSystem;
    // One animation step of `dt` seconds of scaled time in frame `frame`.
    void Step(double dt, long frame);
    void SyncStates();
    void Start(ClipState& state, long frame);

    std::deque<ClipState> states_;
    const KeyframeClip* syncedDefault_ = nullptr;
    size_t syncedCount_ = 0;
    int systemIndex_ = -1;
};

}  // namespace platform
