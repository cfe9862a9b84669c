// Clip playing. What it guarantees:
// - a state started in frame N is posed at its time in N and advances from
//   N + 1, so after k frames it stands k frame-times in (an event at 0 fires
//   in frame N);
// - every event a step passes fires once, in time order, also across loop
//   and ping-pong turns; moving a state with SetTime fires nothing in between;
// - an event's call may play, stop or move any state: states live in a deque
//   that never moves them, and the step reads their flags afresh;
// - no allocation per step.
#include "platform/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/detail/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

long CurrentFrame() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetTime().frameCount : -1;
}

// Cycles of a loop walked in one step at most (a huge speed would otherwise
// spin on events).
constexpr double kMaxCycles = 1000.0;
// Clip times add up frame by frame: moments this close count as reached.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void ClipPlayer::SyncStates() {
    if (clip.get() == syncedDefault_ && clips.size() == syncedCount_) {
        return;
    }
    auto ensure = [this](const std::shared_ptr<const KeyframeClip>& c) {
        if (!c) {
            return;
        }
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

void ClipPlayer::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Find()) {
        system->Remove(this);
    }
}

void ClipPlayer::CallEvent(const ClipState& state, const KeyframeClip::Event& event) {
    SceneObject& owner = Owner();
    bool found = false;
    for (size_t i = 0; i < owner.ComponentCount(); ++i) {
        auto* script = dynamic_cast<Script*>(owner.ComponentAt(i));
        if (!script || script->IsDestroyPending()) {
            continue;
        }
        const TypeInfo* type = Registry::Find(typeid(*script));
        if (!type || !type->FindMethod(event.method)) {
            continue;
        }
        found = true;
        try {
            script->CallMethod(event.method, event.arg);
        } catch (const std::exception& e) {
            Log::Error("clip event \"" + event.method + "\" of clip \"" + state.Name() + "\" on " +
                       owner.Path() + " failed: " + e.what());
        }
    }
    if (!found) {
        Log::Error("clip \"" + state.Name() + "\" event at " + std::to_string(event.time) +
                   " s: no script of " + owner.Path() + " has a method named \"" + event.method +
                   "\"");
    }
}

// Fires the events whose moments lie between clip times `from` and `to`
// (unbounded time, before wrapping). In a loop an event at e happens at
// e + k*len; in ping-pong at 2k*len + e going forward and 2k*len + 2len - e
// coming back (the turning points only once).
void ClipPlayer::FireEvents(ClipState& state, double from, double to, bool fromIncluded) {
    const auto& events = state.Clip().Events();
    if (events.empty() || (from == to && !fromIncluded)) {
        return;
    }
    const bool forward = to >= from;
    auto inRange = [&](double at) {
        if (forward) {
            return (fromIncluded ? at + kTimeEpsilon >= from : at > from + kTimeEpsilon) &&
                   at <= to + kTimeEpsilon;
        }
        return (fromIncluded ? at - kTimeEpsilon <= from : at < from - kTimeEpsilon) &&
               at >= to - kTimeEpsilon;
    };
    const double len = state.Length();
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    auto fire = [&](double at, const KeyframeClip::Event& e) {
        if (inRange(at) && IsActiveAndEnabled()) {
            CallEvent(state, e);
        }
    };
    const size_t n = events.size();
    switch (state.Wrap()) {
        case WrapMode::Once:
        case WrapMode::ClampForever:
            for (size_t i = 0; i < n; ++i) {
                const auto& e = events[forward ? i : n - 1 - i];
                fire(e.time, e);
            }
            return;
        case WrapMode::Loop:
        case WrapMode::PingPong:
            break;
    }
    const bool ping = state.Wrap() == WrapMode::PingPong;
    const double period = ping ? 2.0 * len : len;
    double first = std::floor((lo - kTimeEpsilon) / period);
    double last = std::floor((hi + kTimeEpsilon) / period);
    first = std::max(first, last - kMaxCycles);
    for (double c = 0; c <= last - first; c += 1.0) {
        const double base = (forward ? first + c : last - c) * period;
        if (!ping) {
            for (size_t i = 0; i < n; ++i) {
                const auto& e = events[forward ? i : n - 1 - i];
                // Where a pass ends the next begins: starting there, only the
                // pass ahead counts (the end of the one behind was not played).
                const bool behind = forward ? e.time + kTimeEpsilon >= len : e.time <= kTimeEpsilon;
                if (!(behind && fromIncluded && std::abs(base + e.time - from) <= kTimeEpsilon)) {
                    fire(base + e.time, e);
                }
            }
            continue;
        }
        // Forward leg ascending, then the way back; reversed when playing backwards.
        for (int leg = 0; leg < 2; ++leg) {
            const bool out = (leg == 0) == forward;
            for (size_t i = 0; i < n; ++i) {
                const bool ascending = out == forward;
                const auto& e = events[ascending ? i : n - 1 - i];
                if (out) {
                    fire(base + e.time, e);
                } else if (e.time > 0.0f && e.time < len) {
                    fire(base + period - e.time, e);
                }
            }
        }
    }
}

void ClipPlayer::Step(double dt, long frame) {
    SyncStates();
    const size_t count = states_.size();
    bool alive = true;
    for (size_t i = 0; i < count; ++i) {
        ClipState& s = states_[i];
        if (!s.enabled_ || s.ending_) {
            continue;
        }
        const double from = s.time_;
        const bool fromIncluded = s.jumped_;
        s.jumped_ = false;
        if (s.startFrame_ != frame) {
            s.time_ += dt * s.speed_;
        }
        if (s.wrap_ == WrapMode::Once) {
            const double len = s.Length();
            if (s.speed_ >= 0.0f ? s.time_ + kTimeEpsilon >= len : s.time_ <= kTimeEpsilon) {
                s.time_ = s.speed_ >= 0.0f ? len : 0.0;
                s.ending_ = true;
            }
        }
        FireEvents(s, from, s.time_, fromIncluded);
        if (!IsActiveAndEnabled()) {
            alive = false;
            break;
        }
    }
    if (alive) {
        Sample();
    }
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
                rotation = glm::normalize(glm::slerp(rotation, q, w / (rotationWeight + w)));
            }
            rotationWeight += w;
        }
    }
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
