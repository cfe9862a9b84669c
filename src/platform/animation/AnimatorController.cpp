// Reading animator controllers. Everything a running animator relies on is
// checked here, once, so that the per-frame step needs no checks: every name
// resolves to an index, every condition fits its parameter's type, every
// hook type exists and its fields read.
#include "platform/animation/AnimatorController.h"

#include <cmath>

#include "platform/animation/AnimationStateHook.h"
#include "platform/animation/detail/AssetCache.h"
#include "platform/animation/detail/AssetJson.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

namespace platform {

using namespace detail;

namespace {}  // namespace

// Gives the spelling used in error messages, which matches the words ReadParameters accepts for
// "type". The "?" is reached only for a value outside the enumerators.
const char* ParameterTypeName(AnimatorController::ParameterType type) {
    switch (type) {
        case AnimatorController::ParameterType::Float:
            return "float";
        case AnimatorController::ParameterType::Int:
            return "int";
        case AnimatorController::ParameterType::Bool:
            return "bool";
        case AnimatorController::ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Fills one AnimatorController from its JSON document. Failures go through AssetFail and leave as
// AssetJsonError, which Parse catches, dropping the half-filled controller. The code after an
// AssetFail relies on it not returning: ReadCondition, for instance, indexes parameters_ straight
// after refusing a negative index. Transitions into sub-machines leave here still encoded, and
// Parse finishes them.
class ControllerReader {
  public:
    using C = AnimatorController;
    explicit ControllerReader(C& c) : c_(c) {}

    // Accepts two shapes: a document with a "layers" list, or a flat one whose top level is itself
    // the single layer. The key list differs between them, so "states" beside "layers" is not
    // among the keys of the layered shape.
    void Read(const nlohmann::json& j) {
        if (j.contains("layers")) {
            AssetObject(j, "", {"parameters", "layers"});
        } else {
            AssetObject(j, "",
                        {"parameters", "defaultState", "states", "anyState", "machines", "ikPass"});
        }
        // Parameters must come before the layers: conditions and "speedParameter" are turned into
        // indexes into parameters_ while the layers are read. The list does not change afterwards,
        // so those indexes stay valid.
        if (j.contains("parameters")) {
            ReadParameters(j["parameters"], "parameters");
        }
        if (j.contains("layers")) {
            const auto& layers = AssetList(j["layers"], "layers");
            if (layers.empty()) {
                AssetFail("layers", "a controller has at least one layer");
            }
            for (size_t i = 0; i < layers.size(); ++i) {
                const std::string at = AssetPath("layers", i);
                AssetObject(layers[i], at,
                            {"name", "defaultState", "states", "anyState", "machines", "ikPass"});
                c_.layers_.push_back(ReadLayer(layers[i], at));
            }
        } else {
            // The flat shape passes an empty path, which ReadLayer also takes as the sign to name
            // the layer "Base".
            c_.layers_.push_back(ReadLayer(j, ""));
        }
    }

  private:
    void ReadParameters(const nlohmann::json& j, const std::string& where) {
        AssetList(j, where);
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = AssetPath(where, i);
            const auto& p = AssetObject(j[i], at, {"name", "type", "default"});
            C::Parameter param;
            param.name = AssetText(AssetRequired(p, "name", at), AssetPath(at, "name"));
            // The new parameter is not in the list yet, so a hit can only be an earlier one of the
            // same name. Names must be unique because FindParameter returns the first match and a
            // second would be unreachable.
            if (c_.FindParameter(param.name) >= 0) {
                AssetFail(AssetPath(at, "name"), "a second parameter named \"" + param.name + "\"");
            }
            const std::string type = AssetText(AssetRequired(p, "type", at), AssetPath(at, "type"));
            const std::string dat = AssetPath(at, "default");
            if (type == "trigger") {
                param.type = C::ParameterType::Trigger;
                if (p.contains("default")) {
                    AssetFail(dat, "a trigger has no default (it starts unset)");
                }
            } else if (type == "bool") {
                param.type = C::ParameterType::Bool;
                param.defaultBool = AssetOptional(p, "default", at, false, AssetBool);
            } else if (type == "int") {
                param.type = C::ParameterType::Int;
                if (p.contains("default")) {
                    // Only a JSON integer is taken: 2.0 is stored as a floating-point number by
                    // the JSON library, so is_number_integer() is false and it is refused rather
                    // than rounded. An integer for which JsonWholeNumberOf gives no int is refused
                    // by the same test.
                    const auto whole = p["default"].is_number_integer()
                                           ? JsonWholeNumberOf<int>(p["default"])
                                           : std::nullopt;
                    if (!whole) {
                        AssetFail(dat, "expected an integer, got " + DescribeJson(p["default"]));
                    }
                    param.defaultInt = *whole;
                }
            } else if (type == "float") {
                param.type = C::ParameterType::Float;
                param.defaultFloat = AssetOptional(p, "default", at, 0.0f, AssetNumber);
            } else {
                AssetFail(AssetPath(at, "type"),
                          "unknown parameter type \"" + type + "\" (trigger, bool, int, float)");
            }
            c_.parameters_.push_back(std::move(param));
        }
    }

    // Reads a layer in passes, because its parts refer to one another by name: state names, then
    // machines, then state contents, then the machines' default states, then the layer's own
    // default and anyState, and hooks at the end. Moving a pass up makes a lookup miss names that
    // are not there yet. For example, membership in a machine is known only once ReadState has
    // run.
    C::Layer ReadLayer(const nlohmann::json& j, const std::string& where) {
        C::Layer layer;
        // A layer from the "layers" list starts with an empty name and, if it gives none itself,
        // takes its path in the document as its name.
        layer.name = where.empty() ? "Base" : "";
        if (j.contains("name")) {
            layer.name = AssetText(j["name"], AssetPath(where, "name"));
        } else if (layer.name.empty()) {
            layer.name = where;
        }
        layer.ikPass = AssetOptional(j, "ikPass", where, false, AssetBool);
        const std::string statesAt = AssetPath(where, "states");
        const auto& states = AssetList(AssetRequired(j, "states", where), statesAt);
        if (states.empty()) {
            AssetFail(statesAt, "a layer has at least one state");
        }
        // Names first, so transitions may point at states further down.
        for (size_t i = 0; i < states.size(); ++i) {
            const std::string at = AssetPath(statesAt, i);
            AssetObject(states[i], at,
                        {"name", "length", "speed", "speedParameter", "loop", "tags", "rootMotion",
                         "machine", "transitions", "hooks", "events", "pose"});
            C::State s;
            s.name = AssetText(AssetRequired(states[i], "name", at), AssetPath(at, "name"));
            // Checked before the push, so it compares with the states above this one only.
            if (layer.FindState(s.name) >= 0) {
                AssetFail(AssetPath(at, "name"), "a second state named \"" + s.name + "\"");
            }
            // One push per JSON entry keeps layer.states[i] in step with states[i]; the later
            // loops over states depend on that pairing.
            layer.states.push_back(std::move(s));
        }
        if (j.contains("machines")) {
            ReadMachines(j["machines"], AssetPath(where, "machines"), layer);
        }
        // The state list has its final size by now, so the reference to layer.states[i] stays
        // valid while ReadState looks up other states and machines in the same layer.
        for (size_t i = 0; i < states.size(); ++i) {
            ReadState(states[i], AssetPath(statesAt, i), layer, layer.states[i]);
        }
        // Gives each machine a fallback default: the first state in data order that lies in it,
        // directly or in a nested machine. With machines "Move" and "Move/Air" and one state in
        // "Move/Air", both get that state. A machine without any state is refused, since a
        // transition into it would have no target.
        for (size_t m = 0; m < layer.machines.size(); ++m) {
            if (layer.machines[m].defaultState < 0) {
                // The first state found inside it.
                for (size_t s = 0; s < layer.states.size(); ++s) {
                    if (layer.InMachine(static_cast<int>(s), static_cast<int>(m))) {
                        layer.machines[m].defaultState = static_cast<int>(s);
                        break;
                    }
                }
                if (layer.machines[m].defaultState < 0) {
                    AssetFail(AssetPath(where, "machines"),
                              "sub-machine \"" + layer.machines[m].name + "\" holds no state");
                }
            }
        }
        // Now the defaults named in the data replace the fallbacks. Entry m of the pending list
        // belongs to machine m, and an empty name means the data gave none. The state must lie
        // inside the machine, though a nested one will do.
        for (size_t m = 0; m < layer.machines.size(); ++m) {
            if (pendingMachineDefaults_.size() > m && !pendingMachineDefaults_[m].first.empty()) {
                auto& [name, at] = pendingMachineDefaults_[m];
                int s = layer.FindState(name);
                if (s < 0 || !layer.InMachine(s, static_cast<int>(m))) {
                    AssetFail(at, "no state \"" + name + "\" in sub-machine \"" +
                                      layer.machines[m].name + "\"");
                }
                layer.machines[m].defaultState = s;
            }
        }
        // The list is indexed by the machines of the current layer, so entries left over would be
        // matched to the wrong machines of the next one.
        pendingMachineDefaults_.clear();
        if (j.contains("defaultState")) {
            const std::string at = AssetPath(where, "defaultState");
            const std::string name = AssetText(j["defaultState"], at);
            layer.defaultState = layer.FindState(name);
            if (layer.defaultState < 0) {
                AssetFail(at, "no state named \"" + name + "\"");
            }
        }
        if (j.contains("anyState")) {
            const std::string at = AssetPath(where, "anyState");
            const auto& list = AssetList(j["anyState"], at);
            for (size_t i = 0; i < list.size(); ++i) {
                // Any-state transitions keep their order from the data, which is the order in
                // which an animator tries them.
                layer.anyState.push_back(ReadTransition(list[i], AssetPath(at, i), layer, true));
            }
        }
        // Hooks last: a bad hook field should not hide a bad state name.
        for (size_t i = 0; i < states.size(); ++i) {
            const std::string at = AssetPath(statesAt, i);
            if (states[i].contains("hooks")) {
                layer.states[i].hooks = ReadHooks(states[i]["hooks"], AssetPath(at, "hooks"));
            }
        }
        return layer;
    }

    // Appends the layer's sub-machines and queues their default states by name. Those names cannot
    // be checked yet, because the states do not know their machine until ReadState; ReadLayer
    // settles them afterwards.
    void ReadMachines(const nlohmann::json& j, const std::string& where, C::Layer& layer) {
        AssetList(j, where);
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = AssetPath(where, i);
            const auto& m = AssetObject(j[i], at, {"name", "defaultState", "hooks"});
            C::Machine machine;
            machine.name = AssetText(AssetRequired(m, "name", at), AssetPath(at, "name"));
            for (auto& other : layer.machines) {
                if (other.name == machine.name) {
                    AssetFail(AssetPath(at, "name"),
                              "a second sub-machine named \"" + machine.name + "\"");
                }
            }
            // States and machines share one set of names, because a transition's "to" tries states
            // first: a state of the same name would hide the machine.
            if (layer.FindState(machine.name) >= 0) {
                AssetFail(AssetPath(at, "name"), "\"" + machine.name + "\" names a state already");
            }
            // The text before the last slash names the enclosing machine: "Move/Air/Fall" lies in
            // "Move/Air", which lies in "Move". A parent must be declared earlier, so a parent
            // index is smaller than its child's and the chain cannot form a loop. InMachine relies
            // on this to end.
            if (size_t slash = machine.name.rfind('/'); slash != std::string::npos) {
                const std::string parent = machine.name.substr(0, slash);
                machine.parent = FindMachine(layer, parent);
                if (machine.parent < 0) {
                    AssetFail(AssetPath(at, "name"),
                              "declare the enclosing sub-machine \"" + parent + "\" before it");
                }
            }
            if (m.contains("hooks")) {
                machine.hooks = ReadHooks(m["hooks"], AssetPath(at, "hooks"));
            }
            // Pushed once per machine, with or without a "defaultState", so that this list and
            // layer.machines keep the same indexes. The path is kept for the error message
            // ReadLayer may need later.
            pendingMachineDefaults_.emplace_back(
                m.contains("defaultState")
                    ? AssetText(m["defaultState"], AssetPath(at, "defaultState"))
                    : std::string(),
                AssetPath(at, "defaultState"));
            layer.machines.push_back(std::move(machine));
        }
    }

    // Index of the machine with exactly this full name, slashes included, or -1. While
    // ReadMachines runs it sees only the machines declared so far.
    static int FindMachine(const C::Layer& layer, std::string_view name) {
        for (size_t m = 0; m < layer.machines.size(); ++m) {
            if (layer.machines[m].name == name) {
                return static_cast<int>(m);
            }
        }
        return -1;
    }

    // Fills in everything of a state but its name, which ReadLayer has set already, and its hooks,
    // which ReadLayer reads later. The layer is needed to resolve the machine and the transitions'
    // targets.
    void ReadState(const nlohmann::json& j, const std::string& at, C::Layer& layer, C::State& s) {
        s.length = AssetOptional(j, "length", at, 1.0f, AssetNumber);
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused together with zero and negative lengths.
        if (!(s.length > 0.0f) || !std::isfinite(s.length)) {
            AssetFail(AssetPath(at, "length"), "a state lasts more than 0 s");
        }
        s.speed = AssetOptional(j, "speed", at, 1.0f, AssetNumber);
        // Zero and negative speeds pass; only infinities and NaN are refused.
        if (!std::isfinite(s.speed)) {
            AssetFail(AssetPath(at, "speed"), "the speed must be a finite number");
        }
        s.loop = AssetOptional(j, "loop", at, false, AssetBool);
        if (j.contains("pose")) {
            s.pose = AssetText(j["pose"], AssetPath(at, "pose"));
        }
        if (j.contains("speedParameter")) {
            const std::string pat = AssetPath(at, "speedParameter");
            const std::string name = AssetText(j["speedParameter"], pat);
            // The parameter is stored as an index. The type is checked here because an index alone
            // does not tell a float from the other types.
            s.speedParameter = c_.FindParameter(name);
            if (s.speedParameter < 0 ||
                c_.parameters_[static_cast<size_t>(s.speedParameter)].type !=
                    C::ParameterType::Float) {
                AssetFail(pat, "\"" + name + "\" is not a float parameter");
            }
        }
        if (j.contains("tags")) {
            const std::string tat = AssetPath(at, "tags");
            const auto& tags = j["tags"];
            // A single tag may be written as a plain string; it ends up as a list of one.
            if (tags.is_string()) {
                s.tags.push_back(AssetText(tags, tat));
            } else {
                AssetList(tags, tat);
                for (size_t i = 0; i < tags.size(); ++i) {
                    s.tags.push_back(AssetText(tags[i], AssetPath(tat, i)));
                }
            }
        }
        if (j.contains("rootMotion")) {
            const std::string rat = AssetPath(at, "rootMotion");
            const auto& r = AssetObject(j["rootMotion"], rat, {"velocity", "angularVelocity"});
            // The presence of the object decides, not its values: an empty "rootMotion" still
            // counts as root motion, with both velocities zero.
            s.hasRootMotion = true;
            s.velocity = AssetOptional(r, "velocity", rat, glm::vec3(0.0f), AssetVector);
            s.angularVelocity =
                AssetOptional(r, "angularVelocity", rat, glm::vec3(0.0f), AssetVector);
        }
        if (j.contains("events")) {
            // The events are read against the state's length, so the length has to be read and
            // checked first.
            s.events = AssetEvents(j["events"], AssetPath(at, "events"), s.length);
        }
        if (j.contains("machine")) {
            const std::string mat = AssetPath(at, "machine");
            const std::string name = AssetText(j["machine"], mat);
            s.machine = FindMachine(layer, name);
            if (s.machine < 0) {
                AssetFail(mat,
                          "no sub-machine named \"" + name + "\" (declare it in \"machines\")");
            }
        }
        if (j.contains("transitions")) {
            const std::string tat = AssetPath(at, "transitions");
            const auto& list = AssetList(j["transitions"], tat);
            for (size_t i = 0; i < list.size(); ++i) {
                s.transitions.push_back(ReadTransition(list[i], AssetPath(tat, i), layer, false));
            }
        }
    }

    // Reads a transition from a state or, with fromAnyState, from any state. The returned target
    // is either a state index (0 or more) or a coded machine index (-2 or less), which must go
    // through the resolving step in Parse before an animator uses it.
    C::Transition ReadTransition(const nlohmann::json& j, const std::string& at,
                                 const C::Layer& layer, bool fromAnyState) {
        if (fromAnyState) {
            AssetObject(j, at, {"to", "conditions", "exitTime", "canTransitionToSelf"});
        } else {
            AssetObject(j, at, {"to", "conditions", "exitTime"});
        }
        C::Transition t;
        const std::string toAt = AssetPath(at, "to");
        const std::string to = AssetText(AssetRequired(j, "to", at), toAt);
        t.target = layer.FindState(to);
        if (t.target < 0) {
            // A sub-machine: its default state (resolved after all states are read).
            int m = FindMachine(layer, to);
            if (m < 0) {
                AssetFail(toAt, "no state or sub-machine named \"" + to + "\"");
            }
            // Machine m is coded as -2 - m, which keeps clear of state indexes and of the -1 that
            // means not found: machine 0 becomes -2, machine 3 becomes -5. The default state
            // cannot be used directly, because ReadLayer settles the machines' defaults only after
            // the states' own transitions are read.
            t.target = -2 - m;
        }
        if (j.contains("exitTime")) {
            // Kept as a separate flag because 0 is a valid exit time and so cannot stand for
            // "none".
            t.hasExitTime = true;
            t.exitTime = AssetNumber(j["exitTime"], AssetPath(at, "exitTime"));
            if (t.exitTime < 0.0f) {
                AssetFail(AssetPath(at, "exitTime"), "an exit time is 0 or more");
            }
        }
        // Transitions of a state do not list this key among theirs, so for them the default, true,
        // applies.
        t.canTransitionToSelf = AssetOptional(j, "canTransitionToSelf", at, true, AssetBool);
        if (j.contains("conditions")) {
            const std::string cat = AssetPath(at, "conditions");
            const auto& list = AssetList(j["conditions"], cat);
            for (size_t i = 0; i < list.size(); ++i) {
                t.conditions.push_back(ReadCondition(list[i], AssetPath(cat, i)));
            }
        }
        // With neither, there would be nothing to wait for and the transition would fire at the
        // first step that tried it. An empty "conditions" list counts as none.
        if (t.conditions.empty() && !t.hasExitTime) {
            AssetFail(at, "a transition needs conditions or an exit time");
        }
        return t;
    }

    // Turns the short or the long form into a parameter index, a mode and, for numbers, a
    // threshold. Both forms share the checks below, so "!Roar" on a trigger becomes mode "ifNot"
    // and is refused like the written-out form.
    C::Condition ReadCondition(const nlohmann::json& j, const std::string& at) {
        C::Condition c;
        std::string name;
        std::string mode;
        // Points into the document being read, which outlives this call; null means that no
        // "value" was given. The short form leaves it null.
        const nlohmann::json* value = nullptr;
        if (j.is_string()) {
            // "Roar" is {"parameter": "Roar"}, "!Run" is {"parameter": "Run", "mode": "ifNot"}.
            name = AssetText(j, at);
            if (name.front() == '!') {
                name.erase(0, 1);
                mode = "ifNot";
            }
        } else {
            AssetObject(j, at, {"parameter", "mode", "value"});
            name = AssetText(AssetRequired(j, "parameter", at), AssetPath(at, "parameter"));
            if (j.contains("mode")) {
                mode = AssetText(j["mode"], AssetPath(at, "mode"));
            }
            if (j.contains("value")) {
                value = &j["value"];
            }
        }
        c.parameter = c_.FindParameter(name);
        if (c.parameter < 0) {
            AssetFail(at, "no parameter named \"" + name + "\"");
        }
        const auto type = c_.parameters_[static_cast<size_t>(c.parameter)].type;
        // Only triggers and bools have a natural meaning without a mode, namely "is set". A number
        // needs something to be compared with, so the short form cannot be used for it.
        if (mode.empty()) {
            if (type == C::ParameterType::Int || type == C::ParameterType::Float) {
                AssetFail(at, "a condition on the " + std::string(ParameterTypeName(type)) + " \"" +
                                  name + "\" needs a \"mode\" and a \"value\"");
            }
            mode = "if";
        }
        struct ModeName {
            const char* name;
            C::ConditionMode mode;
        };
        static const ModeName kModes[] = {
            {"if", C::ConditionMode::If},           {"ifNot", C::ConditionMode::IfNot},
            {"greater", C::ConditionMode::Greater}, {"less", C::ConditionMode::Less},
            {"equals", C::ConditionMode::Equals},   {"notEqual", C::ConditionMode::NotEqual}};
        bool known = false;
        for (auto& m : kModes) {
            if (mode == m.name) {
                c.mode = m.mode;
                known = true;
            }
        }
        if (!known) {
            AssetFail(AssetPath(at, "mode"),
                      "unknown mode \"" + mode + "\" (if, ifNot, greater, less, equals, notEqual)");
        }
        using M = C::ConditionMode;
        bool fits = false;
        // Which modes suit which type: a trigger can only be tested for being set; a bool for
        // either value; an int by the four comparisons; a float only by greater and less, as exact
        // equality of computed floats is unreliable.
        switch (type) {
            case C::ParameterType::Trigger:
                fits = c.mode == M::If;
                break;
            case C::ParameterType::Bool:
                fits = c.mode == M::If || c.mode == M::IfNot;
                break;
            case C::ParameterType::Int:
                fits = c.mode != M::If && c.mode != M::IfNot;
                break;
            case C::ParameterType::Float:
                fits = c.mode == M::Greater || c.mode == M::Less;
                break;
        }
        if (!fits) {
            AssetFail(at, "mode \"" + mode + "\" does not apply to the " + ParameterTypeName(type) +
                              " \"" + name + "\"");
        }
        // A threshold is required for numbers and refused for bools and triggers, so a "value":
        // false on a bool is an error instead of being silently ignored; "ifNot" is the way to say
        // it.
        const bool needsValue = type == C::ParameterType::Int || type == C::ParameterType::Float;
        if (needsValue && !value) {
            AssetFail(at, "missing \"value\"");
        }
        if (!needsValue && value) {
            AssetFail(AssetPath(at, "value"),
                      std::string("a ") + ParameterTypeName(type) + " condition takes no value");
        }
        if (type == C::ParameterType::Int) {
            // The pointer is not null here: an int without a value has failed above. As with an
            // int default, 3.0 is refused because it is not stored as an integer.
            const auto whole =
                value->is_number_integer() ? JsonWholeNumberOf<int>(*value) : std::nullopt;
            if (!whole) {
                AssetFail(AssetPath(at, "value"),
                          "expected an integer, got " + DescribeJson(*value));
            }
            c.intThreshold = *whole;
        } else if (type == C::ParameterType::Float) {
            c.threshold = AssetNumber(*value, AssetPath(at, "value"));
        }
        return c;
    }

    // Reads the hooks of a state or a machine, in data order. The result holds the type and the
    // raw JSON fields, not hook objects, so that each animator can make its own.
    std::vector<C::Hook> ReadHooks(const nlohmann::json& j, const std::string& where) {
        std::vector<C::Hook> hooks;
        AssetList(j, where);
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = AssetPath(where, i);
            const auto& h = j[i];
            if (!h.is_object()) {
                AssetFail(at, "a hook is {\"type\": name, fields...}, got " + DescribeJson(h));
            }
            const std::string name = AssetText(AssetRequired(h, "type", at), AssetPath(at, "type"));
            C::Hook hook;
            std::string unknown;
            // Only types registered as state hooks are asked for; when none is found, the
            // registry's text in unknown becomes the error message.
            hook.type = Registry::FindToCreate(name, TypeKind::StateHook, unknown);
            if (!hook.type) {
                AssetFail(AssetPath(at, "type"), unknown);
            }
            hook.fields = nlohmann::json::object();
            // "type" only selects the class. It is left out of the fields because the loop below
            // looks up each key kept here as a field of the hook and would refuse it.
            for (auto& [key, value] : h.items()) {
                if (key != "type") {
                    hook.fields[key] = value;
                }
            }
            hook.where = at;
            // Read every field once into a probe, so that a bad value fails
            // here, naming the file, and never when an animator starts.
            auto probe = hook.type->Create<AnimationStateHook>();
            AssetFieldContext ctx;
            for (auto& [key, value] : hook.fields.items()) {
                const FieldInfo* field = hook.type->FindField(key);
                if (!field) {
                    AssetFail(AssetPath(at, key), "the state hook " + name + " has no such field");
                }
                // The probe only tests that the value reads; what is stored in the hook is still
                // the JSON.
                if (!field->read(*probe, value, ctx)) {
                    AssetFail(AssetPath(at, key), ctx.error);
                }
            }
            hooks.push_back(std::move(hook));
        }
        return hooks;
    }

    // The controller being filled, owned by the caller. It must outlive the reader.
    C& c_;
    // Default state name and its path for each machine of the layer being read, by machine index.
    // ReadMachines fills it and ReadLayer uses and clears it.
    std::vector<std::pair<std::string, std::string>> pendingMachineDefaults_;
};

// Exact, case-sensitive search in data order; -1 when there is none. ReadLayer also uses it on a
// partly filled list to find duplicates.
int AnimatorController::Layer::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Walks from the state's own machine outwards through the parents until it meets the machine asked
// for or a negative index ends the chain. If machine 1 has parent 0, a state in machine 1 is in
// both 1 and 0, but a state directly in 0 is not in 1. A state outside all machines gives false.
// The state index must be valid, as it is not checked.
bool AnimatorController::Layer::InMachine(int state, int machine) const {
    for (int m = states[static_cast<size_t>(state)].machine; m >= 0;
         m = machines[static_cast<size_t>(m)].parent) {
        if (m == machine) {
            return true;
        }
    }
    return false;
}

// Index of the parameter with exactly this name, or -1. Callers must test for -1 before using the
// result as an index.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Builds a controller from a document already loaded as JSON. On a reading error it returns null
// with the reason in error; on success error is left as it was. The controller is changed only in
// here and handed out as const.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const nlohmann::json& document,
                                                                    const std::string& name,
                                                                    std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = name;
    try {
        ControllerReader(*c).Read(document);
    } catch (const AssetJsonError& e) {
        error = e.what();
        return nullptr;
    }
    // Transitions into a sub-machine go to its default state.
    for (auto& layer : c->layers_) {
        auto resolve = [&layer](Transition& t) {
            // Undoes the coding of ReadTransition: for -5, -2 - (-5) gives machine 3. State
            // indexes are left alone. Each machine has a valid default by now, as ReadLayer fails
            // otherwise, so after this loop the targets are plain state indexes.
            if (t.target <= -2) {
                t.target = layer.machines[static_cast<size_t>(-2 - t.target)].defaultState;
            }
        };
        for (auto& s : layer.states) {
            for (auto& t : s.transitions) {
                resolve(t);
            }
        }
        for (auto& t : layer.anyState) {
            resolve(t);
        }
    }
    return c;
}

// Goes through the shared cache for controllers, which is given the "animators" folder under the
// scenes path and Parse as the way to turn a document into a controller.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name,
                                                                   std::string& error) {
    return AssetCache<AnimatorController>::Shared().Load(
        Paths::Scenes() / "animators", name, "a controller", &AnimatorController::Parse, error);
}

// Lets a component field such as Animator::controller be read from scene data. It passes on Load,
// so controllers named in scenes come through the same cache as those loaded from code.
bool FieldTraits<std::shared_ptr<const AnimatorController>>::Read(
    const nlohmann::json& j, std::shared_ptr<const AnimatorController>& out, FieldContext& ctx) {
    return ReadAssetField(j, out, ctx, kKind, "animator controller", &AnimatorController::Load);
}

}  // namespace platform
