// Clip playing. What it guarantees:
// - a state started in frame N is posed at its time in N and advances from
//   N + 1, so after k frames it stands k frame-times in (an event at 0 fires
//   in frame N);
// - every event a step passes fires once, in time order, also across loop
//   and ping-pong turns; moving a state with SetTime fires nothing in between;
// - an event's call may play, stop or move any state: states live in a deque
//   that never moves them, and the step reads their flags afresh;
// - no allocation per step (an event that fires names its clip in a text).
#include "platform/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/detail/AnimationSystem.h"
#include "platform/animation/detail/EventFiring.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

// Gives -1 when no engine is current, so a state can still be started then.
long CurrentFrame() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetTime().frameCount : -1;
}

// Clip times add up frame by frame: moments this close count as reached.
constexpr double kTimeEpsilon = detail::kEventEpsilon;

}  // namespace

// States are only ever appended here, never removed, so a pointer handed out by State() keeps
// pointing at the same element of the deque. The early return keeps the call cheap enough to make
// on every step and lookup.
void ClipPlayer::SyncStates() {
    if (clip.get() == syncedDefault_ && clips.size() == syncedCount_) {
        return;
    }
    auto ensure = [this](const std::shared_ptr<const KeyframeClip>& c) {
        if (!c) {
            return;
        }
        // Names identify states: the first clip with a given name gets the state and later ones
        // are passed over. The default clip is offered first, so it wins over a namesake in the
        // list.
        for (auto& s : states_) {
            if (s.Name() == c->Name()) {
                return;
            }
        }
        states_.emplace_back(c);
    };
    ensure(clip);
    for (auto& c : clips) {
        ensure(c);
    }
    syncedDefault_ = clip.get();
    syncedCount_ = clips.size();
}

std::deque<ClipState>& ClipPlayer::States() {
    SyncStates();
    return states_;
}

ClipState* ClipPlayer::State(std::string_view name) {
    SyncStates();
    for (auto& s : states_) {
        if (s.Name() == name) {
            return &s;
        }
    }
    return nullptr;
}

void ClipPlayer::AddClip(std::shared_ptr<const KeyframeClip> added) {
    if (!added) {
        return;
    }
    for (auto& c : clips) {
        if (c && c->Name() == added->Name()) {
            return;
        }
    }
    clips.push_back(std::move(added));
    SyncStates();
}

bool ClipPlayer::Play() {
    if (!clip) {
        Log::Warning("the clip player of " + Owner().Path() + " has no default clip to play");
        return false;
    }
    return Play(clip->Name());
}

// Setting jumped_ makes the next step count an event lying exactly at the current time, and
// startFrame_ keeps a step in this same frame from advancing. Started at 0 in frame 10, the state
// fires its event at 0 in step 10 and first moves in step 11.
void ClipPlayer::Start(ClipState& state, long frame) {
    state.enabled_ = true;
    state.jumped_ = true;
    state.ending_ = false;
    state.startFrame_ = frame;
    if (Trace::Enabled()) {
        Trace::Emit("clip.play", {{"path", Owner().Path()}, {"clip", state.Name()}});
    }
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* target = State(name);
    if (!target) {
        Log::Warning("the clip player of " + Owner().Path() + " has no clip named \"" +
                     std::string(name) + "\"");
        return false;
    }
    for (auto& s : states_) {
        if (&s != target && s.enabled_) {
            s.enabled_ = false;
            s.SetTime(0.0f);
        }
    }
    // ending_ is set only between a clip's end and the cleanup at the bottom of Step, so this case
    // arises when an event method calls Play during that step. Start then clears the flag, which
    // keeps the cleanup from stopping the state again.
    if (target->ending_) {
        target->time_ = 0.0;  // a Once clip that just ended plays again from its start
    }
    if (!target->enabled_ || target->ending_) {
        Start(*target, CurrentFrame());
    }
    return true;
}

void ClipPlayer::Stop() {
    for (auto& s : states_) {
        s.enabled_ = false;
        s.SetTime(0.0f);
    }
}

void ClipPlayer::Stop(std::string_view name) {
    if (ClipState* s = State(name)) {
        s->enabled_ = false;
        s->SetTime(0.0f);
    }
}

// An ending state is still enabled so that Sample can pose its last moment, but it already counts
// as not playing.
bool ClipPlayer::IsPlaying() const {
    for (auto& s : states_) {
        if (s.enabled_ && !s.ending_) {
            return true;
        }
    }
    return false;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    for (auto& s : states_) {
        if (s.Name() == name) {
            return s.enabled_ && !s.ending_;
        }
    }
    return false;
}

void ClipPlayer::OnEnable() {
    AnimationSystem::Get().Add(this);
    SyncStates();
    if (playAutomatically && clip) {
        Play();
    }
}

// The states keep their flags and times, so a player enabled again carries on from where it stood.
void ClipPlayer::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Find()) {
        system->Remove(this);
    }
}

void ClipPlayer::Step(double dt, long frame) {
    SyncStates();
    // An event method may add clips. Appending to a deque invalidates iterators but not
    // references, hence the index, and the count taken here leaves new states for the next step.
    const size_t count = states_.size();
    bool alive = true;
    for (size_t i = 0; i < count; ++i) {
        ClipState& s = states_[i];
        if (!s.enabled_ || s.ending_) {
            continue;
        }
        const double from = s.time_;
        const bool fromIncluded = s.jumped_;
        // Cleared before any event fires, so that a restart made by an event method sets it again
        // for the next step.
        s.jumped_ = false;
        if (s.startFrame_ != frame) {
            s.time_ += dt * s.speed_;
        }
        // The time is clamped before events are gathered, so a clip of length 1 that reaches 1.02
        // ends at exactly 1. Backward play ends at 0, so a Once state with negative speed has to
        // be moved off 0 before it is played, or it ends in its first step.
        if (s.wrap_ == WrapMode::Once) {
            const double len = s.Length();
            if (s.speed_ >= 0.0f ? s.time_ + kTimeEpsilon >= len : s.time_ <= kTimeEpsilon) {
                s.time_ = s.speed_ >= 0.0f ? len : 0.0;
                s.ending_ = true;
            }
        }
        const std::string& name = s.Name();
        detail::ForEachPassedEvent(s.Clip().Events(), s.Length(), s.wrap_, from, s.time_,
                                   fromIncluded, [&](const AnimationEvent& e) {
                                       // Checked for each event, because an earlier one in the
                                       // same step may have disabled the player; the remaining
                                       // events are then dropped.
                                       if (IsActiveAndEnabled()) {
                                           detail::CallEventMethod(Owner(), e,
                                                                   "clip \"" + name + "\"");
                                       }
                                   });
        if (!IsActiveAndEnabled()) {
            alive = false;
            break;
        }
    }
    if (alive) {
        Sample();
    }
    // Runs after Sample so the object keeps the final pose of an ended clip, and also after an
    // early break so no state stays marked as ending.
    for (auto& s : states_) {
        if (s.ending_) {
            s.enabled_ = false;
            s.SetTime(0.0f);
        }
    }
}

void ClipPlayer::Sample() {
    SceneObject& owner = Owner();
    glm::vec3 position(0.0f), scale(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
    for (auto& s : states_) {
        const float w = s.weight_;
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!s.enabled_ || !(w > 0.0f)) {
            continue;
        }
        const KeyframeClip& c = s.Clip();
        const float t = s.LocalTime();
        if (c.HasPosition()) {
            position += w * c.PositionAt(t);
            positionWeight += w;
        }
        if (c.HasScale()) {
            scale += w * c.ScaleAt(t);
            scaleWeight += w;
        }
        if (c.HasRotation()) {
            glm::quat q = c.RotationAt(t);
            if (rotationWeight == 0.0f) {
                rotation = q;
            } else {
                // Each rotation is blended in by its share of the weight so far. With weights 1, 1
                // and 2 the factors are 1/2 and then 2/4, leaving shares of 1/4, 1/4 and 1/2. With
                // three or more rotations the result can depend on the order of the states.
                rotation = glm::normalize(glm::slerp(rotation, q, w / (rotationWeight + w)));
            }
            rotationWeight += w;
        }
    }
    // Dividing by the sum means weights need not add up to 1: x values 0 and 4 with weights 1 and
    // 3 give 12 / 4 = 3. The test also avoids a division by zero.
    if (positionWeight > 0.0f) {
        owner.SetLocalPosition(position / positionWeight);
    }
    if (rotationWeight > 0.0f) {
        owner.SetLocalRotation(rotation);
    }
    if (scaleWeight > 0.0f) {
        owner.SetLocalScale(scale / scaleWeight);
    }
}

REGISTER_COMPONENT(ClipPlayer, field("clip", &ClipPlayer::clip), field("clips", &ClipPlayer::clips),
                   field("playAutomatically", &ClipPlayer::playAutomatically));

}  // namespace platform
