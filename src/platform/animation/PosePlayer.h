#pragma once
// Poses a model's skeleton as its animator's states say: each animation
// step, the pose clip of layer 0's state (scenes/clips/<model><pose>.json,
// see AnimatorController::State::pose) sets the local turn and offset of
// the pivot objects it names; pivots it does not name rest. A change of
// clip blends from the last pose over kBlendSeconds, since the state machine
// itself changes states at once.
//
// Time in a clip is the state's own time (so a roar's open jaw meets the
// voice its state starts), except for a clip with a stride: while its owner
// moves the clip advances by the ground the owner covered (its horizontal
// move in world metres over its world scale, divided by the stride), so the
// feet keep pace with whatever moves the body, a path follower, root motion
// or a script; an owner turning on the spot steps by time; one that stands
// (kStandAfterSeconds without moving or turning) takes the model's idle pose.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/KeyframeClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

class PosePlayer {
  public:
    static constexpr double kBlendSeconds = 0.25;
    // A walking clip's owner that has neither moved nor turned for this long
    // stands in the model's idle pose instead.
    static constexpr double kStandAfterSeconds = 0.2;

    struct Rig {
        std::string model;                 // names the clips: scenes/clips/<model><pose>.json
        std::vector<SceneObject*> pivots;  // named as the clips' channels
        // `followers` copy the enabled flag of `source` (the pieces of the
        // model's renderer, which scripts may hide).
        Component* source = nullptr;
        std::vector<Component*> followers;
    };

    explicit PosePlayer(const Rig& rig);
    const std::string& Model() const { return model_; }
    // One step: `state` (index `stateIndex` of `layer`) has stood for
    // `stateTime` seconds; `owner` is the animated object.
    void Step(const AnimatorController::Layer& layer, int stateIndex, double stateTime, double dt,
              const SceneObject& owner);
    // The clip playing now, or null.
    const KeyframeClip* Current() const { return current_.get(); }

  private:
    struct Pivot {
        Ref<SceneObject> object;
        glm::vec3 rest{0.0f};
        glm::vec3 offset{0.0f};  // last applied
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 fromOffset{0.0f};  // at the last change of clip
        glm::quat fromTurn{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct StateClip {
        std::shared_ptr<const KeyframeClip> clip;
        std::vector<int> pivotOf;  // channel -> pivot index, -1: none here
    };
    StateClip& ClipFor(const AnimatorController::Layer& layer, int stateIndex);
    void Resolve(const AnimatorController::Layer& layer, int stateIndex);

    std::string model_;
    std::vector<std::string> names_;
    std::vector<Pivot> pivots_;
    std::vector<StateClip> states_;
    std::shared_ptr<const KeyframeClip> current_;
    const AnimatorController::Layer* layer_ = nullptr;
    double sinceChange_ = kBlendSeconds;
    std::shared_ptr<const KeyframeClip> idle_;
    double stridePhase_ = 0.0;
    double stillFor_ = 1.0;  // seconds; a new skeleton's owner counts as standing
    bool hasLast_ = false;
    glm::vec3 lastPosition_{0.0f};
    glm::vec3 lastFacing_{0.0f, 0.0f, 1.0f};
    Ref<Component> source_;
    std::vector<Ref<Component>> followers_;
    std::vector<glm::vec3> offsets_;
    std::vector<glm::quat> turns_;
};

}  // namespace platform
