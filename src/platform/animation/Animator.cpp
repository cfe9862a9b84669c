// The animator's step. What it guarantees:
// - hooks are called only from the step, never from a setter, so scripts
//   can set parameters from anywhere, hooks included;
// - the controller's data is never rebuilt during the step (a controller
//   changed meanwhile is taken up at the next step), so hooks and their
//   ranges stay put while they are called;
// - a hook, event or script that disables or deactivates the animator ends
//   its step at the next notification boundary;
// - no allocation per step: values, layers and hook ranges are sized when
//   the controller is taken up, the script list only when the object's
//   components change.
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/animation/detail/AnimationSystem.h"
#include "platform/animation/detail/AssetJson.h"
#include "platform/animation/detail/EventFiring.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/core/Trace.h"

namespace platform {

using C = AnimatorController;
using PType = AnimatorController::ParameterType;

namespace {
// Slack for exit times, in passes of a state and not in seconds, so an exit time of 0.5 is met
// from 0.499999.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Animator::~Animator() = default;

// Enabling again starts every layer over in its default state, but parameter values and hook
// instances are kept unless the controller has changed, because only Build replaces them.
void Animator::OnEnable() {
    AnimationSystem::Get().Add(this);
    EnsureBuilt();
    Restart();
}

void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Find()) {
        system->Remove(this);
    }
}

// During a step a changed controller is left alone, so built_ and controller can differ
// afterwards. Callers that looked an index up in controller must compare the two before using it
// on values_.
void Animator::EnsureBuilt() {
    if (!stepping_ && built_ != controller) {
        Build();
    }
}

// Lays out the run-time data parallel to the controller's: values_ by parameter index, layers_ by
// layer, and stateHooks_ and machineHooks_ by layer and then state or machine. The hook instances
// sit in the one list hooks_, and the tables hold ranges into it. Without a controller everything
// stays empty and Step returns early.
void Animator::Build() {
    built_ = controller;
    values_.clear();
    layers_.clear();
    hooks_.clear();
    stateHooks_.clear();
    machineHooks_.clear();
    if (!built_) {
        return;
    }
    for (auto& p : built_->Parameters()) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_.push_back(v);
    }
    // Appends one instance per hook and returns their half-open range: two hooks added when five
    // exist give 5 to 7, and a state without hooks gets begin equal to end.
    auto make = [this](const std::vector<C::Hook>& specs) {
        HookRange range;
        range.begin = static_cast<unsigned>(hooks_.size());
        for (auto& spec : specs) {
            auto hook = spec.type->Create<AnimationStateHook>();
            hook->type_ = spec.type;
            detail::AssetFieldContext ctx;
            for (auto& [key, value] : spec.fields.items()) {
                // Checked when the controller was read; a failure here would be a bug.
                if (const FieldInfo* f = spec.type->FindField(key); f) {
                    f->read(*hook, value, ctx);
                }
            }
            hooks_.push_back(std::move(hook));
        }
        range.end = static_cast<unsigned>(hooks_.size());
        return range;
    };
    for (auto& layer : built_->Layers()) {
        LayerRun run;
        run.state = layer.defaultState;
        // The default state is not announced here; the first Step sees the flag and sends
        // OnEntered.
        run.pendingEnter = true;
        layers_.push_back(run);
        auto& states = stateHooks_.emplace_back();
        for (auto& s : layer.states) {
            states.push_back(make(s.hooks));
        }
        auto& machines = machineHooks_.emplace_back();
        for (auto& m : layer.machines) {
            machines.push_back(make(m.hooks));
        }
    }
}

// Puts the layers back without telling the hooks of the states being dropped, and discards a
// queued Play. Parameters, including triggers still set, keep their values.
void Animator::Restart() {
    if (!built_) {
        return;
    }
    const auto& layers = built_->Layers();
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        run.state = layers[l].defaultState;
        run.time = 0.0;
        run.enteredFrame = -1;
        run.pendingEnter = true;
        run.pendingPlay = -1;
        run.eventsFromStart = true;
    }
}

// An object waiting to be destroyed counts as gone even while it is still enabled.
bool Animator::Alive() const {
    return IsActiveAndEnabled() && !IsDestroyPending();
}

// --- parameters ------------------------------------------------------------

const C::Parameter* Animator::Param(std::string_view name, PType type, const char* wanted,
                                    int& index) const {
    // The lookup uses the assigned controller, which a script may have replaced during a step. The
    // index is meant for use only when the result is not null, and fits values_ only when built_
    // equals controller.
    index = controller ? controller->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("the animator of " + Owner().Path() + " has no parameter named \"" +
                     std::string(name) + "\"" +
                     (controller ? " (controller \"" + controller->Name() + "\")"
                                 : std::string(" (it has no controller)")));
        return nullptr;
    }
    const C::Parameter& p = controller->Parameters()[static_cast<size_t>(index)];
    if (p.type != type) {
        Log::Warning("parameter \"" + p.name + "\" of the animator of " + Owner().Path() +
                     " is of type " + ParameterTypeName(p.type) + ", not " + wanted);
        return nullptr;
    }
    return &p;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it, so
// setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    EnsureBuilt();
    int i;
    if (!Param(name, PType::Trigger, "trigger", i)) {
        return;
    }
    if (built_ == controller) {
        values_[static_cast<size_t>(i)].b = true;
    }
    // Traced on every call, even when the trigger was already set, unlike the other setters, which
    // trace changes only.
    if (Trace::Enabled()) {
        Trace::Emit("animator.trigger", {{"path", Owner().Path()}, {"trigger", std::string(name)}});
    }
}

void Animator::ResetTrigger(std::string_view name) {
    EnsureBuilt();
    int i;
    if (Param(name, PType::Trigger, "trigger", i) && built_ == controller) {
        values_[static_cast<size_t>(i)].b = false;
    }
}

// Asks without Param, so an unknown name or a parameter of another type gives false and logs
// nothing.
bool Animator::IsTriggerSet(std::string_view name) const {
    int i = controller ? controller->FindParameter(name) : -1;
    return i >= 0 && built_ == controller && values_[static_cast<size_t>(i)].b &&
           controller->Parameters()[static_cast<size_t>(i)].type == PType::Trigger;
}

// A value set while a replaced controller waits to be taken up is dropped, since values_ still has
// the old layout.
void Animator::SetBool(std::string_view name, bool value) {
    EnsureBuilt();
    int i;
    if (!Param(name, PType::Bool, "bool", i) || built_ != controller) {
        return;
    }
    bool& slot = values_[static_cast<size_t>(i)].b;
    if (slot != value) {
        slot = value;
        // Inside the change test, so a script that sets the same value every frame adds one trace
        // entry and not one per frame.
        if (Trace::Enabled()) {
            Trace::Emit("animator.param",
                        {{"path", Owner().Path()}, {"name", std::string(name)}, {"value", value}});
        }
    }
}

void Animator::SetInt(std::string_view name, int value) {
    EnsureBuilt();
    int i;
    if (!Param(name, PType::Int, "int", i) || built_ != controller) {
        return;
    }
    int& slot = values_[static_cast<size_t>(i)].i;
    if (slot != value) {
        slot = value;
        if (Trace::Enabled()) {
            Trace::Emit("animator.param",
                        {{"path", Owner().Path()}, {"name", std::string(name)}, {"value", value}});
        }
    }
}

// The comparison is exact, so a smoothly varying value is stored and traced on each small change.
void Animator::SetFloat(std::string_view name, float value) {
    EnsureBuilt();
    int i;
    if (!Param(name, PType::Float, "float", i) || built_ != controller) {
        return;
    }
    float& slot = values_[static_cast<size_t>(i)].f;
    if (slot != value) {
        slot = value;
        if (Trace::Enabled()) {
            Trace::Emit("animator.param",
                        {{"path", Owner().Path()}, {"name", std::string(name)}, {"value", value}});
        }
    }
}

// Being const, the getters cannot build; until a new controller is taken up they answer with its
// default value.
bool Animator::GetBool(std::string_view name) const {
    int i;
    const C::Parameter* p = Param(name, PType::Bool, "bool", i);
    if (!p) {
        return false;
    }
    return built_ == controller ? values_[static_cast<size_t>(i)].b : p->defaultBool;
}

// A missing or mistyped parameter also gives 0, after a warning, so the result alone does not tell
// it from a stored 0.
int Animator::GetInt(std::string_view name) const {
    int i;
    const C::Parameter* p = Param(name, PType::Int, "int", i);
    if (!p) {
        return 0;
    }
    return built_ == controller ? values_[static_cast<size_t>(i)].i : p->defaultInt;
}

float Animator::GetFloat(std::string_view name) const {
    int i;
    const C::Parameter* p = Param(name, PType::Float, "float", i);
    if (!p) {
        return 0.0f;
    }
    return built_ == controller ? values_[static_cast<size_t>(i)].f : p->defaultFloat;
}

// Checks the name alone, without a warning; a parameter of any type counts.
bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->FindParameter(name) >= 0;
}

// --- states ----------------------------------------------------------------

int Animator::LayerCount() const {
    // Counted from the assigned controller, so it can differ from the size of layers_ until that
    // controller is taken up.
    return controller ? static_cast<int>(controller->Layers().size()) : 0;
}

// A negative index means the state has no speed parameter. Otherwise the two multiply: speed 2
// with a parameter value of 0.5 plays at 1, and a value of 0 holds the state still.
float Animator::StateSpeed(const C::State& s) const {
    return s.speedParameter >= 0 ? s.speed * values_[static_cast<size_t>(s.speedParameter)].f
                                 : s.speed;
}

// Needs a valid layer and a built controller, and describes run.state as it is at the call. The
// result points into the controller's data and does not copy the state.
StateInfo Animator::Info(int layer) const {
    StateInfo info;
    info.layer = layer;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    const C::State& s =
        built_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    info.state = &s;
    info.length = s.length;
    // Not wrapped for looping states, because run.time keeps growing: 5 s into a 2 s loop gives
    // 2.5, halfway through the third pass.
    info.normalizedTime = static_cast<float>(run.time / s.length);
    info.speed = StateSpeed(s);
    return info;
}

// No controller or a layer out of range gives an empty StateInfo without a warning.
StateInfo Animator::CurrentState(int layer) const {
    if (!controller || layer < 0 || layer >= LayerCount()) {
        return {};
    }
    if (built_ != controller) {
        // Not taken up yet: it would start in the default state.
        StateInfo info;
        info.layer = layer;
        const auto& l = controller->Layers()[static_cast<size_t>(layer)];
        info.state = &l.states[static_cast<size_t>(l.defaultState)];
        info.length = info.state->length;
        // The speed parameter is left out here, since values_ does not yet belong to this
        // controller.
        info.speed = info.state->speed;
        return info;
    }
    return Info(layer);
}

// Queues the change for the layer's next turn in Step, so no hook runs inside the caller. A second
// Play before then replaces the first, and a restart drops it.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    EnsureBuilt();
    if (!built_ || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Log::Warning("the animator of " + Owner().Path() + " has no layer " +
                     std::to_string(layer) + " to play \"" + std::string(state) + "\" in");
        return;
    }
    int s = built_->Layers()[static_cast<size_t>(layer)].FindState(state);
    if (s < 0) {
        Log::Warning("the animator of " + Owner().Path() + " has no state named \"" +
                     std::string(state) + "\" in layer " + std::to_string(layer));
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    run.pendingPlay = s;
    run.pendingPlayTime = normalizedTime;
}

// --- the step --------------------------------------------------------------

bool Animator::Passes(const C::Transition& t, const C::State& s, double previous,
                      double now) const {
    // The times are counted in passes of the state. The conditions below are tested only once the
    // exit time is met.
    if (t.hasExitTime) {
        // Times add up frame by frame: allow for the rounding of the sum.
        const double e = t.exitTime - kTimeEpsilon;
        bool reached;
        // The total time is compared when the state does not loop or the exit time spans several
        // passes, as 2.5 does; once met, it stays met while time runs forward.
        if (!s.loop || e >= 1.0) {
            reached = now >= e;
        } else {
            // Within each pass at or after the fraction, or passed over by a long step.
            reached = now - std::floor(now) >= e || std::floor(now - e) > std::floor(previous - e);
        }
        // For a loop with exit time 0.75, a step from 0.7 to 1.1 ends at fraction 0.1, yet it
        // counts: less 0.75 the two ends round down to -1 and 0, so the mark was crossed.
        if (!reached) {
            return false;
        }
    }
    // All conditions must hold, and an empty list passes. Triggers are only read here; Step clears
    // them once the transition is really taken.
    for (auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case C::ConditionMode::If:
                ok = v.b;
                break;
            case C::ConditionMode::IfNot:
                ok = !v.b;
                break;
            case C::ConditionMode::Greater:
                // Integers have their own threshold and are compared as integers. The test is
                // strict, so a value equal to the threshold fails Greater as well as Less.
                ok = built_->Parameters()[static_cast<size_t>(c.parameter)].type == PType::Int
                         ? v.i > c.intThreshold
                         : v.f > c.threshold;
                break;
            case C::ConditionMode::Less:
                ok = built_->Parameters()[static_cast<size_t>(c.parameter)].type == PType::Int
                         ? v.i < c.intThreshold
                         : v.f < c.threshold;
                break;
            case C::ConditionMode::Equals:
                ok = v.i == c.intThreshold;
                break;
            case C::ConditionMode::NotEqual:
                ok = v.i != c.intThreshold;
                break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The first match wins: transitions from any state come before the state's own, and each list is
// tried in the order of the data. Reordering them changes which one is taken when several pass.
const C::Transition* Animator::FindTransition(int layer, double previous, double now) const {
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    const C::Layer& data = built_->Layers()[static_cast<size_t>(layer)];
    const C::State& s = data.states[static_cast<size_t>(run.state)];
    for (auto& t : data.anyState) {
        // Without the target test, a condition that stays true would enter the same state again on
        // every step. An exit time here is measured on the current state.
        if ((t.canTransitionToSelf || t.target != run.state) && Passes(t, s, previous, now)) {
            return &t;
        }
    }
    for (auto& t : s.transitions) {
        if (Passes(t, s, previous, now)) {
            return &t;
        }
    }
    return nullptr;
}

void Animator::CallHook(AnimationStateHook& hook, int layer, int state, Notify notify,
                        const StateInfo& info) {
    // Caught around the single call, so one failing hook does not keep the hooks after it from
    // running.
    try {
        (hook.*notify)(*this, info, layer);
    } catch (const std::exception& e) {
        Log::Error(
            "state hook " + std::string(hook.TypeName()) + " of state \"" +
            built_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].name +
            "\" on " + Owner().Path() + " failed: " + e.what());
    }
}

// Calls the state's own hooks first, then those of its sub-machines from the innermost outwards.
// The state passed must still be the layer's current one, because Info reads run.state.
void Animator::NotifyState(int layer, int state, Notify notify) {
    const auto& range = stateHooks_[static_cast<size_t>(layer)][static_cast<size_t>(state)];
    const C::Layer& data = built_->Layers()[static_cast<size_t>(layer)];
    int machine = data.states[static_cast<size_t>(state)].machine;
    if (range.begin == range.end && machine < 0) {
        return;
    }
    // Taken once, so all hooks of this notification see the same time and speed even if one of
    // them changes a parameter.
    const StateInfo info = Info(layer);
    for (unsigned h = range.begin; h < range.end && Alive(); ++h) {
        CallHook(*hooks_[h], layer, state, notify, info);
    }
    for (; machine >= 0 && Alive(); machine = data.machines[static_cast<size_t>(machine)].parent) {
        const auto& m = machineHooks_[static_cast<size_t>(layer)][static_cast<size_t>(machine)];
        for (unsigned h = m.begin; h < m.end && Alive(); ++h) {
            CallHook(*hooks_[h], layer, state, notify, info);
        }
    }
}

// Sub-machines left (innermost first), then entered (outermost first).
void Animator::NotifyMachines(int layer, int from, int to) {
    // A state index of -1 stands for none, as when the animator starts. Sub-machines that hold
    // both states are skipped: going from A/B to A/C leaves B and enters C, while A hears nothing.
    const C::Layer& data = built_->Layers()[static_cast<size_t>(layer)];
    auto call = [&](int machine, bool entered) {
        const auto& m = machineHooks_[static_cast<size_t>(layer)][static_cast<size_t>(machine)];
        const std::string& name = data.machines[static_cast<size_t>(machine)].name;
        for (unsigned h = m.begin; h < m.end && Alive(); ++h) {
            AnimationStateHook& hook = *hooks_[h];
            try {
                if (entered) {
                    hook.OnMachineEntered(*this, name);
                } else {
                    hook.OnMachineLeft(*this, name);
                }
            } catch (const std::exception& e) {
                Log::Error("state hook " + std::string(hook.TypeName()) + " of sub-machine \"" +
                           name + "\" on " + Owner().Path() + " failed: " + e.what());
            }
        }
    };
    if (from >= 0) {
        for (int m = data.states[static_cast<size_t>(from)].machine; m >= 0;
             m = data.machines[static_cast<size_t>(m)].parent) {
            if (to < 0 || !data.InMachine(to, m)) {
                call(m, false);
            }
        }
    }
    if (to >= 0) {
        // Outermost first: collect the chain (sub-machines nest a few deep at most).
        int chain[16];
        int n = 0;
        for (int m = data.states[static_cast<size_t>(to)].machine; m >= 0 && n < 16;
             m = data.machines[static_cast<size_t>(m)].parent) {
            if (from < 0 || !data.InMachine(from, m)) {
                chain[n++] = m;
            }
        }
        // The walk collected the chain from the inside out, so taking it from the end calls the
        // outer machines first.
        while (n > 0) {
            call(chain[--n], true);
        }
    }
}

// Reads the current state through Info, so run.state must be set before the call.
void Animator::TraceState(int layer) const {
    if (layer == 0 && Trace::Enabled()) {
        Trace::Emit("animator.state",
                    {{"path", Owner().Path()}, {"state", std::string(Info(0).Name())}});
    }
}

void Animator::ChangeState(int layer, int target, long frame) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    const int from = run.state;
    // Sent before run.state and run.time change, so the hooks are told the state being left and
    // the time it reached.
    NotifyState(layer, from, &AnimationStateHook::OnLeft);
    run.state = target;
    run.time = 0.0;
    // Keeps the new state at its start for the rest of this frame: Step does not advance a state
    // whose entered frame is the current one.
    run.enteredFrame = frame;
    run.eventsFromStart = true;
    TraceState(layer);
    NotifyMachines(layer, from, target);
    NotifyState(layer, target, &AnimationStateHook::OnEntered);
}

void Animator::ApplyRootMotionStep() {
    // The motion of a step is applied once at most. Step opens the window by clearing the flag and
    // closes it by setting it, so a call at another time does nothing.
    if (rootApplied_) {
        return;
    }
    rootApplied_ = true;
    SceneObject& o = Owner();
    if (deltaPosition_ != glm::vec3(0.0f)) {
        o.SetPosition(o.Position() + deltaPosition_);
    }
    if (deltaRotation_ != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        // Multiplying on the right turns the object about its own axes; normalizing keeps rounding
        // from building up over many steps.
        o.SetRotation(glm::normalize(o.Rotation() * deltaRotation_));
    }
}

void Animator::DeliverRootMotion() {
    SceneObject& o = Owner();
    bool stale = o.ComponentCount() != scriptsSeen_;
    for (size_t i = 0; i < scripts_.size() && !stale; ++i) {
        // The count alone would miss one script being destroyed while another component is added;
        // the emptied reference shows it.
        stale = !scripts_[i];
    }
    if (stale) {
        scripts_.clear();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            if (auto* s = dynamic_cast<Script*>(o.ComponentAt(i))) {
                scripts_.emplace_back(s);
            }
        }
        scriptsSeen_ = o.ComponentCount();
    }
    for (size_t i = 0; i < scripts_.size() && Alive(); ++i) {
        Script* s = scripts_[i].Get();
        // Scripts that have not started or are disabled are passed over but stay in the list, so
        // they are called once they become ready.
        if (s && s->Started() && s->IsActiveAndEnabled()) {
            try {
                s->OnRootMotion();
            } catch (const std::exception& e) {
                Log::Error("the root-motion step of " + std::string(s->TypeName()) + " on " +
                           o.Path() + " failed: " + e.what());
            }
        }
    }
}

void Animator::FireEvents(const C::State& s, LayerRun& run, double from) {
    const bool fromStart = run.eventsFromStart;
    // Cleared before any event method runs, so that if one of them restarts the animator, the flag
    // set by Restart survives.
    run.eventsFromStart = false;
    if (s.events.empty()) {
        return;
    }
    detail::ForEachPassedEvent(s.events, s.length, s.loop ? WrapMode::Loop : WrapMode::ClampForever,
                               from, run.time, fromStart, [&](const AnimationEvent& e) {
                                   // Tested for each event, so an event that disables the animator
                                   // silences the later ones of the same step.
                                   if (Alive()) {
                                       detail::CallEventMethod(Owner(), e,
                                                               "state \"" + s.name + "\"");
                                   }
                               });
}

// Each layer enters a pending state or advances its time, fires the events passed, and then takes
// at most one transition or sends OnUpdated. After all layers come root motion, the IK calls and
// the pose, which therefore work with the states chosen in this step.
void Animator::Step(double dt, long frame) {
    EnsureBuilt();
    if (!built_) {
        return;
    }
    // Cleared at the very end, so the early exits below are breaks: returning from inside would
    // leave it set and block later rebuilds.
    stepping_ = true;
    const auto& layers = built_->Layers();
    double rootSeconds = 0.0;
    const C::State* rootState = nullptr;
    for (size_t l = 0; l < layers_.size() && Alive(); ++l) {
        const int layer = static_cast<int>(l);
        LayerRun& run = layers_[l];
        bool entered = false;
        if (run.pendingEnter) {
            run.pendingEnter = false;
            // A Play queued before the first step replaces the default state, which is then
            // neither entered nor left.
            if (run.pendingPlay >= 0) {
                run.state = run.pendingPlay;
                run.time =
                    run.pendingPlayTime * layers[l].states[static_cast<size_t>(run.state)].length;
                run.pendingPlay = -1;
            }
            run.enteredFrame = frame;
            TraceState(layer);
            NotifyMachines(layer, -1, run.state);
            NotifyState(layer, run.state, &AnimationStateHook::OnEntered);
            entered = true;
        } else if (run.pendingPlay >= 0) {
            // Copied and cleared before the hooks run, so a Play called from one of them queues a
            // new change that is not wiped here.
            const int target = run.pendingPlay;
            const float at = run.pendingPlayTime;
            run.pendingPlay = -1;
            ChangeState(layer, target, frame);
            // Must follow ChangeState, which sets the time to zero. A normalized time of 0.5 in a
            // 4 s state starts it at 2 s.
            run.time = at * layers[l].states[static_cast<size_t>(target)].length;
            entered = true;
        }
        if (!Alive()) {
            break;
        }
        const C::State& s = layers[l].states[static_cast<size_t>(run.state)];
        // The same moment in two units: seconds for the events, passes for the exit times.
        const double before = run.time;
        const double previous = run.time / s.length;
        // A state entered in this step or frame stays at its starting time, so its first frame is
        // shown before it advances.
        if (!entered && run.enteredFrame != frame) {
            const double advance = dt * speed * StateSpeed(s);
            run.time += advance;
            if (l == 0) {
                rootSeconds = advance;
                rootState = &s;
            }
        } else {
            entered = true;
        }
        // Fired before the transitions are tested, so events reached in this step still run when
        // the state is left in it.
        FireEvents(s, run, before);
        if (!Alive()) {
            break;
        }
        const double now = run.time / s.length;
        if (const C::Transition* t = FindTransition(layer, previous, now)) {
            // Clears the triggers of the taken transition alone; others stay set. Doing it before
            // ChangeState lets a hook set the same trigger again. Layers share the values, so a
            // later layer no longer sees a trigger used here.
            for (auto& c : t->conditions) {
                if (built_->Parameters()[static_cast<size_t>(c.parameter)].type == PType::Trigger) {
                    values_[static_cast<size_t>(c.parameter)].b = false;
                }
            }
            ChangeState(layer, t->target, frame);
        } else if (!entered) {
            NotifyState(layer, run.state, &AnimationStateHook::OnUpdated);
        }
    }
    if (Alive()) {
        // Root motion of the state layer 0 played during this step.
        deltaPosition_ = glm::vec3(0.0f);
        deltaRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // There is no state to read when layer 0 has just entered one; both deltas then stay
        // neutral, and the scripts and hooks are still called.
        if (rootState && rootState->hasRootMotion) {
            const float t = static_cast<float>(rootSeconds);
            // The velocity is in the object's own axes and is turned into world axes here: 2 units
            // per second over 0.05 s moves it by 0.1 along its own direction.
            deltaPosition_ = Owner().Rotation() * (rootState->velocity * t);
            if (rootState->angularVelocity != glm::vec3(0.0f)) {
                deltaRotation_ = EulerToQuat(rootState->angularVelocity * t);
            }
        }
        rootApplied_ = false;
        DeliverRootMotion();
        for (size_t l = 0; l < layers_.size() && Alive(); ++l) {
            NotifyState(static_cast<int>(l), layers_[l].state,
                        &AnimationStateHook::OnRootMotionStep);
        }
        // Runs after the scripts and hooks, so they can read the motion first; if it was already
        // applied in this step, the call does nothing.
        if (applyRootMotion && Alive()) {
            ApplyRootMotionStep();
        }
        // Closes the window even when nothing was applied, so the IK hooks below cannot add this
        // step's motion late.
        rootApplied_ = true;
        for (size_t l = 0; l < layers_.size() && Alive(); ++l) {
            if (layers[l].ikPass) {
                NotifyState(static_cast<int>(l), layers_[l].state,
                            &AnimationStateHook::OnInverseKinematics);
            }
        }
    }
    if (Alive() && !layers_.empty()) {
        if (!rigAsked_) {
            // A model is given its skeleton the first time it animates, when
            // the scene's objects are all made and enabled.
            rigAsked_ = true;
            // Asked once per animator; the flag is already set, so a missing maker does not lead
            // to another try.
            if (RigMaker maker = rigMaker_) {
                maker(*this);
            }
        }
        // Only layer 0 is posed, and it gets the state and time left by this step, after any
        // transition.
        if (pose_) {
            pose_->Step(layers[0], layers_[0].state, layers_[0].time, dt, Owner());
        }
    }
    stepping_ = false;
}

Animator::RigMaker Animator::rigMaker_ = nullptr;

// The pointer is shared by all animators and read at an animator's first full step, so it must be
// set before that.
void Animator::SetRigMaker(RigMaker maker) {
    rigMaker_ = maker;
}

// Replaces an earlier pose player. Until a rig is attached, states, events and hooks run without
// posing anything.
void Animator::AttachRig(const PosePlayer::Rig& rig) {
    pose_ = std::make_unique<PosePlayer>(rig);
}

REGISTER_COMPONENT(Animator, field("controller", &Animator::controller),
                   field("speed", &Animator::speed),
                   field("applyRootMotion", &Animator::applyRootMotion));

}  // namespace platform
