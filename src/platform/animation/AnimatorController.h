#pragma once
// An animator controller: the state machine an Animator runs, described in
// data (scenes/animators/<Name>.json, format in docs/assets-animation-audio.md)
// and shared, immutable, by every animator that names it. It holds the
// parameters (triggers, booleans, integers, floats with their defaults) and
// one or more layers, each a set of states with a default state, transitions
// from a state or from any state, optional sub-machines and the state hooks
// to make for each animator.
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationEvent.h"
#include "platform/core/FieldTraits.h"

namespace platform {

struct TypeInfo;

class AnimatorController {
  public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Trigger;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        int parameter = -1;  // index in Parameters()
        ConditionMode mode = ConditionMode::If;
        float threshold = 0.0f;  // floats
        int intThreshold = 0;    // integers
    };
    struct Transition {
        int target = -1;  // state index in the layer
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0.0f;            // normalised time of the state being left
        bool canTransitionToSelf = true;  // transitions from any state only
    };
    struct Hook {
        const TypeInfo* type = nullptr;  // a state hook type
        nlohmann::json fields;           // {"field": value, ...}, checked when loading
        std::string where;               // "layers[0].states[2].hooks[0]", for messages
    };
    struct State {
        std::string name;
        float length = 1.0f;  // seconds of one pass at speed 1
        float speed = 1.0f;
        int speedParameter = -1;  // a float parameter multiplying the speed, or -1
        bool loop = false;
        std::vector<std::string> tags;
        // The pose clip a model with pivots plays in this state:
        // scenes/clips/<model><pose>.json. Empty: the first of the state's
        // name and tags that the model has a clip for, else its "Idle".
        std::string pose;
        // Root motion, in the object's own axes: metres and degrees per
        // second of state time.
        bool hasRootMotion = false;
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
        int machine = -1;  // innermost sub-machine holding the state, or -1
        std::vector<Transition> transitions;
        std::vector<Hook> hooks;
        // Script methods called at moments of the state (each pass when it loops).
        std::vector<AnimationEvent> events;
    };
    struct Machine {
        std::string name;  // its path, "Locomotion/Run"
        int parent = -1;
        int defaultState = -1;
        std::vector<Hook> hooks;
    };
    struct Layer {
        std::string name;
        int defaultState = 0;
        bool ikPass = false;
        std::vector<State> states;
        std::vector<Machine> machines;
        std::vector<Transition> anyState;
        // Index of the state named `name`, or -1.
        int FindState(std::string_view name) const;
        // True when `state` lies in `machine` (directly or deeper).
        bool InMachine(int state, int machine) const;
    };

    // The controller scenes/animators/<name>.json; null with `error` saying what is wrong.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name,
                                                          std::string& error);
    // A controller from a parsed document; null with `error` naming the bad entry.
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& document,
                                                           const std::string& name,
                                                           std::string& error);

    const std::string& Name() const { return name_; }
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<Layer>& Layers() const { return layers_; }
    // Index of the parameter named `name`, or -1.
    int FindParameter(std::string_view name) const;

  private:
    friend class ControllerReader;
    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
};

const char* ParameterTypeName(AnimatorController::ParameterType type);

// A controller field in scene data is the controller's name ("Trex") or null.
template <>
struct FieldTraits<std::shared_ptr<const AnimatorController>> {
    static constexpr const char* kKind =
        "an animator controller name (scenes/animators/<name>.json)";
    static bool Read(const nlohmann::json& j, std::shared_ptr<const AnimatorController>& out,
                     FieldContext& ctx);
    static void Remap(std::shared_ptr<const AnimatorController>&, const CloneMap&) {}
};

}  // namespace platform
