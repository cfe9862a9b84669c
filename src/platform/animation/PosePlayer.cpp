/*
 * Turns an animator state into local positions and rotations for a rig's pivots. The constructor
 * records the pivots' starting pose, and the first Step with a layer looks up a clip for every
 * state in it. Step then measures the owner's movement, picks a clip and a time in it, and blends
 * the pivots towards that pose. The pose last applied is kept in the pivots, so a change of clip
 * starts from what is on screen.
 */
#include "platform/animation/PosePlayer.h"

#include <cmath>

namespace platform {

PosePlayer::PosePlayer(const Rig& rig) : model_(rig.model), source_(rig.source) {
    for (SceneObject* pivot : rig.pivots) {
        Pivot p;
        p.object = pivot;
        // Offsets are added to this position at every step, so the pivots must stand at rest when
        // the player is built.
        p.rest = pivot->LocalPosition();
        p.turn = p.fromTurn = pivot->LocalRotation();
        pivots_.push_back(p);
        // Kept in the same order as pivots_, so an index found by name here also selects the
        // pivot.
        names_.push_back(pivot->Name());
    }
    for (Component* follower : rig.followers) {
        followers_.emplace_back(follower);
    }
}

// The index must be valid for the layer. Layers are told apart by address, and another layer
// discards the table and resolves again.
PosePlayer::StateClip& PosePlayer::ClipFor(const AnimatorController::Layer& layer, int stateIndex) {
    if (layer_ != &layer) {
        // Every state's clip is found now, when the model first animates, so
        // that a state entered later (a ride's event) costs no file lookup
        // and no allocation.
        layer_ = &layer;
        states_.assign(layer.states.size(), StateClip{});
        std::string error;
        // A failed load leaves this null, and a walking clip then keeps playing while its owner
        // stands.
        idle_ = KeyframeClip::Load(model_ + "Idle", error);
        for (size_t i = 0; i < layer.states.size(); ++i) {
            Resolve(layer, static_cast<int>(i));
        }
    }
    return states_[static_cast<size_t>(stateIndex)];
}

void PosePlayer::Resolve(const AnimatorController::Layer& layer, int stateIndex) {
    StateClip& sc = states_[static_cast<size_t>(stateIndex)];

    const AnimatorController::State& s = layer.states[static_cast<size_t>(stateIndex)];
    std::vector<std::string> candidates;
    if (!s.pose.empty()) {
        candidates.push_back(s.pose);
    } else {
        // For model "Rex", state "Run" tagged "Walk" tries RexRun, RexWalk, then RexIdle; the
        // first that loads wins.
        candidates.push_back(s.name);
        candidates.insert(candidates.end(), s.tags.begin(), s.tags.end());
    }
    candidates.push_back("Idle");
    for (const std::string& pose : candidates) {
        std::string error;
        if (auto clip = KeyframeClip::Load(model_ + pose, error)) {
            sc.clip = std::move(clip);
            break;
        }
    }
    if (sc.clip) {
        for (const auto& channel : sc.clip->Channels()) {
            int index = -1;
            // The search runs to the end, so among pivots of equal name the last one is taken.
            for (size_t i = 0; i < names_.size(); ++i) {
                if (names_[i] == channel.pivot) {
                    index = static_cast<int>(i);
                }
            }
            sc.pivotOf.push_back(index);
        }
    }
}

void PosePlayer::Step(const AnimatorController::Layer& layer, int stateIndex, double stateTime,
                      double dt, const SceneObject& owner) {
    if (Component* source = source_.Get()) {
        for (auto& follower : followers_) {
            if (Component* f = follower.Get(); f && f->Enabled() != source->Enabled()) {
                f->SetEnabled(source->Enabled());
            }
        }
    }
    StateClip& sc = ClipFor(layer, stateIndex);

    // Ground covered and turn made since the last step, in the model's own metres.
    const glm::vec3 here = owner.Position();
    const glm::vec3 facing = owner.Forward();
    double covered = 0.0;
    bool turned = false;
    if (hasLast_) {
        const glm::vec3 scale = owner.LossyScale();
        const float size = std::max(1e-6f, std::abs(scale.z));
        // Height is ignored. A 0.5 m move at scale 2 counts as 0.25 model metres.
        covered = glm::length(glm::vec2(here.x - lastPosition_.x, here.z - lastPosition_.z)) / size;
        turned = glm::dot(facing, lastFacing_) < 0.9999995f;  // more than about 0.06 degrees
    }
    lastPosition_ = here;
    lastFacing_ = facing;
    hasLast_ = true;
    const bool moving = covered > 1e-5;
    stillFor_ = moving || turned ? 0.0 : stillFor_ + dt;

    // A walk whose owner stands (a path follower waiting, a walker told to
    // stop) stands in the idle pose; turning on the spot steps on the spot.
    std::shared_ptr<const KeyframeClip> wanted = sc.clip;
    if (wanted && wanted->Stride() > 0.0f && stillFor_ > kStandAfterSeconds && idle_) {
        wanted = idle_;
    }
    // Clips are compared, not states: two states sharing one clip object pass over without a blend
    // or a restart of the stride.
    if (wanted != current_) {
        current_ = wanted;
        sinceChange_ = 0.0;
        stridePhase_ = 0.0;
        for (Pivot& p : pivots_) {
            // Taken from the applied pose, even in mid-blend, so an interrupted blend does not
            // jump.
            p.fromOffset = p.offset;
            p.fromTurn = p.turn;
        }
    } else {
        sinceChange_ += dt;
    }

    const KeyframeClip* clip = current_.get();
    float time = 0.0f;
    if (clip) {
        const double length = clip->Length();
        const bool loops = clip->Wrap() == WrapMode::Loop || clip->Wrap() == WrapMode::PingPong;
        double t;
        if (clip->Stride() > 0.0f) {
            // With a stride of 2, covering 0.5 adds a quarter pass. The next line drops whole
            // passes, so 1.3 becomes 0.3.
            stridePhase_ += moving ? covered / clip->Stride() : dt / length;
            stridePhase_ -= std::floor(stridePhase_);
            t = stridePhase_ * length;
        } else if (loops) {
            t = std::fmod(std::max(0.0, stateTime), length);
        } else {
            t = std::clamp(stateTime, 0.0, length);
        }
        time = static_cast<float>(t);
    }

    // The weight is 0 on the step that changes clip; 0.1 s later it is 0.4.
    const float w = static_cast<float>(std::min(1.0, sinceChange_ / kBlendSeconds));
    // Kept between steps: a step allocates nothing.
    offsets_.assign(pivots_.size(), glm::vec3(0.0f));
    turns_.assign(pivots_.size(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto& offsets = offsets_;
    auto& turns = turns_;
    if (clip) {
        const auto& channels = clip->Channels();
        for (size_t c = 0; c < channels.size(); ++c) {
            const int i = sc.pivotOf[c];
            if (i >= 0) {
                offsets[static_cast<size_t>(i)] = KeyframeClip::OffsetAt(channels[c], time);
                turns[static_cast<size_t>(i)] = KeyframeClip::TurnAt(channels[c], time);
            }
        }
    }
    for (size_t i = 0; i < pivots_.size(); ++i) {
        Pivot& p = pivots_[i];
        SceneObject* o = p.object.Get();
        // A pivot whose object is gone is skipped but keeps its slot, so the other indices stay
        // right.
        if (!o) {
            continue;
        }
        p.offset = glm::mix(p.fromOffset, offsets[i], w);
        p.turn = glm::normalize(glm::slerp(p.fromTurn, turns[i], w));
        o->SetLocalPosition(p.rest + p.offset);
        o->SetLocalRotation(p.turn);
    }
}

}  // namespace platform
