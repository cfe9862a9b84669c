#pragma once
// A state-machine animator: runs an AnimatorController on its object,
// addressed by the names of the controller's parameters. Each animation step
// (frame step 9), layer by layer:
//   1. a state entered in this frame stands at 0; otherwise the current state
//      advances by scaled time x the animator's speed x the state's speed;
//   2. the first transition that may fire does: the ones from any state
//      first, then the state's own, each in data order. A transition fires
//      when all its conditions hold and, if it has an exit time, the state's
//      normalised time has reached it (on a looping state: within each pass,
//      at or after that fraction). It consumes the triggers it tests; a
//      trigger no transition used stays set until reset. One transition per
//      layer per step; the new state starts at 0 (transitions are immediate:
//      there is no pose to cross-fade);
//   3. hooks hear OnLeft / OnEntered, or OnUpdated when the state stayed.
// Between 1 and 2 the state's events that its time passed call their script
// methods on the object (each pass of a looping state; see ClipPlayer.h).
// Then the root-motion step of layer 0's state (its velocities times the
// time it advanced) is offered: every started, enabled script of the object
// gets Script::OnRootMotion and the hooks OnRootMotionStep, whether or not
// applyRootMotion is on; a script may apply it with ApplyRootMotionStep().
// When applyRootMotion is on and nothing applied it, the animator does.
// Then layers with an IK pass call OnInverseKinematics. Finally, on a model
// with a skeleton, layer 0's state poses it (see PosePlayer.h).
//
// Each time the animator is enabled on an active object it starts again in
// each layer's default state (hooks hear OnEntered at the next step);
// parameter values are kept. Play() takes effect at the next step.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationStateHook.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/PosePlayer.h"
#include "platform/animation/StateInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class AnimationSystem;
class Script;

class Animator : public Component {
  public:
    // --- fields set in scene data ------------------------------------------
    std::shared_ptr<const AnimatorController> controller;
    // Playback speed of every layer; 1 is normal, 0 holds.
    float speed = 1.0f;
    // The animator moves its object by the states' root motion itself.
    bool applyRootMotion = false;

    ~Animator() override;

    // --- parameters (a wrong name or type is a warning in the log) ------------
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // --- states -----------------------------------------------------------
    // The state `layer` stands in now; empty without a controller.
    StateInfo CurrentState(int layer = 0) const;
    int LayerCount() const;
    // Jumps to `state` at `normalizedTime` at the next step (with the hooks'
    // OnLeft / OnEntered); a warning when there is no such state.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

    // --- root motion of the current step ----------------------------------
    // World metres the step moves the object by.
    glm::vec3 DeltaPosition() const { return deltaPosition_; }
    // The turn of the step, about the object's own axes.
    glm::quat DeltaRotation() const { return deltaRotation_; }
    // Moves the object by this step's root motion; once per step at most.
    void ApplyRootMotionStep();

    // --- skeleton ------------------------------------------------------------
    // Gives the animated object a skeleton for its states to pose (replacing
    // any before). Game thread.
    void AttachRig(const PosePlayer::Rig& rig);
    // The skeleton's player, or null.
    const PosePlayer* Pose() const { return pose_.get(); }
    // Called once per animator, at its first step, to give a model its
    // skeleton (the mesh module sets it when the program starts).
    using RigMaker = void (*)(Animator&);
    static void SetRigMaker(RigMaker maker);

    // The first hook of type T this animator made, or null.
    template <class T>
    T* GetHook() const {
        for (auto& h : hooks_) {
            if (auto* t = dynamic_cast<T*>(h.get())) {
                return t;
            }
        }
        return nullptr;
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationSystem;
    using Notify = void (AnimationStateHook::*)(Animator&, const StateInfo&, int);
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        double time = 0.0;  // seconds of state time
        long enteredFrame = -1;
        bool pendingEnter = false;
        int pendingPlay = -1;
        float pendingPlayTime = 0.0f;
        // The next step fires the state's events from exactly its time on.
        bool eventsFromStart = true;
    };
    struct HookRange {
        unsigned begin = 0;
        unsigned end = 0;
    };

    // One animation step of `dt` seconds of scaled time in frame `frame`.
    void Step(double dt, long frame);
    void EnsureBuilt();
    void Build();
    void Restart();
    const AnimatorController::Parameter* Param(std::string_view name,
                                               AnimatorController::ParameterType type,
                                               const char* wanted, int& index) const;
    float StateSpeed(const AnimatorController::State& s) const;
    StateInfo Info(int layer) const;
    bool Passes(const AnimatorController::Transition& t, const AnimatorController::State& s,
                double previous, double now) const;
    const AnimatorController::Transition* FindTransition(int layer, double previous,
                                                         double now) const;
    void ChangeState(int layer, int target, long frame);
    void NotifyState(int layer, int state, Notify notify);
    void NotifyMachines(int layer, int from, int to);
    void CallHook(AnimationStateHook& hook, int layer, int state, Notify notify,
                  const StateInfo& info);
    void DeliverRootMotion();
    void FireEvents(const AnimatorController::State& s, LayerRun& run, double from);
    void TraceState(int layer) const;
    bool Alive() const;

    std::shared_ptr<const AnimatorController> built_;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    std::vector<std::unique_ptr<AnimationStateHook>> hooks_;
    std::vector<std::vector<HookRange>> stateHooks_;    // [layer][state]
    std::vector<std::vector<HookRange>> machineHooks_;  // [layer][machine]
    std::vector<Ref<Script>> scripts_;                  // the object's scripts, refreshed as needed
    size_t scriptsSeen_ = static_cast<size_t>(-1);
    glm::vec3 deltaPosition_{0.0f};
    glm::quat deltaRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool rootApplied_ = true;
    bool stepping_ = false;
    int systemIndex_ = -1;
    bool rigAsked_ = false;
    std::unique_ptr<PosePlayer> pose_;
    static RigMaker rigMaker_;
};

}  // namespace platform
