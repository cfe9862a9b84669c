// Scene file reading. Guarantees: all or nothing (a file with any problem
// creates nothing), every problem is reported (not just the first), and each
// report names the file, the object path, the component and the field.
// References are resolved in a second pass, once every object of the file
// exists, so a field may name an object that comes later in the file.
#include "platform/core/SceneFile.h"

#include <map>
#include <set>

#include "platform/core/AtomicFile.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneParts.h"

namespace platform {

// Joins only the parts that are set. File "a.json", path "/Gate", component "Lock" and field
// "speed" give "a.json: /Gate: Lock.speed: message"; without a component the field follows the
// path as its own part, as in "a.json: /Gate: layer: message".
std::string SceneProblem::ToString() const {
    std::string s = file;
    if (!objectPath.empty()) {
        s += ": " + objectPath;
    }
    if (!component.empty()) {
        s += ": " + component;
        if (!field.empty()) {
            s += "." + field;
        }
    } else if (!field.empty()) {
        s += ": " + field;
    }
    return s + ": " + message;
}

// `out` is written only on success. Line and column go into the problem's file part, so ToString
// prints "label:3:14: message" in the form editors and compilers use.
bool SceneFile::Parse(const std::string& text, const std::string& label, nlohmann::json& out,
                      std::vector<SceneProblem>& problems) {
    JsonReadError error;
    std::optional<nlohmann::json> document = ReadJson(text, &error);
    if (!document) {
        // Only a syntax error gets the "malformed JSON" wording; for the other kinds the reader's
        // own message stands alone.
        const bool syntax = error.kind == JsonReadError::Kind::Syntax;
        problems.push_back(
            {label + ":" + std::to_string(error.line) + ":" + std::to_string(error.column), "", "",
             "", syntax ? "malformed JSON (" + error.message + ")" : error.message});
        return false;
    }
    out = std::move(*document);
    return true;
}

// Accepts a document of any shape, because CheckText calls it before Instantiate has checked
// anything. A name that is missing or not a text gives an empty string here, and Instantiate
// reports the one that is not a text.
std::string SceneFile::DeclaredName(const nlohmann::json& document) {
    if (document.is_object() && document.contains("name") && document["name"].is_string()) {
        return document["name"].get<std::string>();
    }
    return {};
}

namespace {

// A component made in the first pass whose fields are read in the second. It owns nothing:
// `component` belongs to an object under Builder::roots and `data` points into the parsed
// document, so both must stay in place until the second pass is over.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const nlohmann::json* data;
    std::string objectPath;
};

// The state of one Instantiate call, and the context that field readers use to resolve paths,
// defer checks and warn. The label and the problem list are held by reference and must outlive it.
class Builder final : public FieldContext {
  public:
    Builder(const std::string& label, std::vector<SceneProblem>& problems,
            std::vector<SceneProblem>* warnings)
        : label_(label), problems_(problems), warnings_(warnings) {}

    // Owns every object read so far. The roots move to the scene only when the whole file has
    // passed, so a failed load frees them with the builder.
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<PendingComponent> pending;

    // Takes absolute paths only. "/Gate/Hinge/Pin" looks up the root "Gate" and asks it for
    // "Hinge/Pin"; "/Gate" has no rest and gives the root itself. Null means not found or no
    // leading slash.
    SceneObject* ResolvePath(std::string_view path) override {
        if (path.empty() || path.front() != '/') {
            return nullptr;
        }
        path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // The index has one entry per root, so equal sizes mean it is already built. This holds
        // only while roots are neither added nor renamed during the second pass.
        if (rootIndex_.size() != roots.size()) {
            // Built once, when the second pass first resolves a path: a scene
            // of many roots must not be scanned once per reference.
            rootIndex_.clear();
            for (auto& r : roots) {
                rootIndex_.emplace(r->Name(), r.get());
            }
        }
        auto [first, last] = rootIndex_.equal_range(std::string(rootName));
        // Roots of one name are tried in file order, as multimap keeps them.
        for (auto it = first; it != last; ++it) {
            // A root without the rest of the path does not end the search. With two roots "Lamp"
            // of which only the second has a "Bulb", "/Lamp/Bulb" finds the second, while "/Lamp"
            // gives the first.
            if (SceneObject* f = rest.empty() ? it->second : it->second->FindChild(rest)) {
                return f;
            }
        }
        return nullptr;
    }

    // Keeps a copy of `at`, which will have moved on to other fields by the time the check runs.
    // The check returns an empty text when all is well.
    void Defer(std::function<std::string()> check) override {
        deferred.push_back({std::move(check), at});
    }

    // Leaves `failed` alone, so a warning by itself does not refuse the file.
    void Warn(std::string message) override {
        SceneProblem p{label_, at.path, at.component, at.field, std::move(message)};
        if (warnings_) {
            warnings_->push_back(std::move(p));
        } else {
            Log::Warning(p.ToString());
        }
    }

    // Where the field being read is, for problems found later.
    struct Where {
        std::string path, component, field;
    };
    struct Deferred {
        std::function<std::string()> check;
        Where where;
    };
    Where at;
    std::vector<Deferred> deferred;

    // Records and carries on, so that later problems are found too. Instantiate judges by `failed`
    // and not by the list, which may hold entries from before this call.
    void Problem(const std::string& path, const std::string& component, const std::string& field,
                 std::string message) {
        problems_.push_back({label_, path, component, field, std::move(message)});
        failed = true;
    }

    bool failed = false;

  private:
    const std::string& label_;
    std::vector<SceneProblem>& problems_;
    std::vector<SceneProblem>* warnings_;
    std::multimap<std::string, SceneObject*> rootIndex_;
};

// ObjectReader::Read repeats these names in its error text, so a new key has to be added in both
// places.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

}  // namespace

// The first pass: builds the object tree and its components, but only queues the components'
// fields in Builder::pending.
class ObjectReader {
  public:
    explicit ObjectReader(Builder& b) : b_(b) {}

    std::unique_ptr<SceneObject> Read(const nlohmann::json& j, const std::string& parentPath,
                                      size_t index, SceneObject* parent);

  private:
    // Objects nested deeper are refused: everything that later walks the tree (activation,
    // destruction, paths) recurses once per level.
    static constexpr int kMaxDepth = 100;

    // True also when the key is absent, with `out` untouched, so the value the caller puts in
    // `out` is the default. False means the problem has already been reported.
    template <class T>
    bool Value(const nlohmann::json& j, const char* key, T& out, const std::string& path) {
        if (!j.contains(key)) {
            return true;
        }
        Builder& ctx = b_;
        ctx.error.clear();
        if (!FieldTraits<T>::Read(j[key], out, ctx)) {
            b_.Problem(path, "", key, ctx.error);
            return false;
        }
        return true;
    }
    Builder& b_;
    // Level of the object being read; a root is level 1.
    int depth_ = 1;
};

std::unique_ptr<SceneObject> ObjectReader::Read(const nlohmann::json& j,
                                                const std::string& parentPath, size_t index,
                                                SceneObject* parent) {
    // Names the object by position until its name is known: the third child of "/Gate" is
    // "/Gate/[2]".
    std::string fallback = parentPath + "/[" + std::to_string(index) + "]";
    if (!j.is_object()) {
        b_.Problem(fallback, "", "", "an object must be a JSON object, got " + DescribeJson(j));
        return nullptr;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        b_.Problem(fallback, "", "name", "every object needs a non-empty \"name\" text");
        return nullptr;
    }
    std::string name = j["name"].get<std::string>();
    std::string path = parentPath + "/" + name;
    auto made = std::unique_ptr<SceneObject>(new SceneObject(name));
    // The raw pointer stays good when the parent's unique_ptr is moved later, since the object
    // itself does not move.
    made->parent_ = parent;
    for (auto& [key, value] : j.items()) {
        if (!kObjectKeys.count(key)) {
            b_.Problem(path, "", key,
                       "unknown object property (known: name, tag, layer, active, "
                       "position, rotation, scale, components, children)");
        }
    }
    // Starts from the object's own tag, so a file without "tag" keeps it.
    std::string tag = made->tag_;
    Value(j, "tag", tag, path);
    made->tag_ = tag;
    int layer = 0;
    // An absent layer passes as 0. A value out of range is still stored below, but the reported
    // problem keeps the object from ever reaching the scene.
    if (Value(j, "layer", layer, path) && (layer < 0 || layer > 31)) {
        b_.Problem(path, "", "layer", "a layer is 0 to 31, got " + std::to_string(layer));
    }
    made->layer_ = layer;
    bool active = true;
    Value(j, "active", active, path);
    made->activeSelf_ = active;
    glm::vec3 v(0.0f);
    if (Value(j, "position", v, path)) {
        made->localPosition_ = v;
    }
    // glm takes w first, so this is the identity rotation, used when the file gives none.
    glm::quat q(1, 0, 0, 0);
    if (Value(j, "rotation", q, path)) {
        made->localRotation_ = q;
    }
    glm::vec3 s(1.0f);
    if (Value(j, "scale", s, path)) {
        made->localScale_ = s;
    }
    if (j.contains("components")) {
        const auto& comps = j["components"];
        if (!comps.is_array()) {
            b_.Problem(path, "", "components", "expected a list of components");
        } else {
            for (size_t i = 0; i < comps.size(); ++i) {
                const auto& c = comps[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    b_.Problem(path, "", "components[" + std::to_string(i) + "]",
                               "a component is an object with a \"type\" name");
                    // Skips just this entry, so the remaining components are still checked.
                    continue;
                }
                std::string typeName = c["type"].get<std::string>();
                std::string unknown;
                const TypeInfo* type =
                    Registry::FindToCreate(typeName, TypeKind::Component, unknown);
                if (!type) {
                    b_.Problem(path, typeName, "", unknown);
                    continue;
                }
                auto comp = type->Create<Component>();
                comp->typeInfo_ = type;
                comp->owner_ = made.get();
                if (c.contains("enabled")) {
                    if (c["enabled"].is_boolean()) {
                        comp->enabled_ = c["enabled"].get<bool>();
                    } else {
                        b_.Problem(path, typeName, "enabled", "expected a boolean");
                    }
                }
                // Queued before the move below empties `comp`; the component's address does not
                // change with its owner.
                b_.pending.push_back({comp.get(), type, &c, path});
                made->components_.push_back(std::move(comp));
            }
        }
    }
    if (j.contains("children")) {
        const auto& kids = j["children"];
        if (!kids.is_array()) {
            // Tested before recursing, which bounds this reader's own recursion as well. An object
            // at level 100 may have an empty "children" list, but one child there is a problem and
            // the list is not read.
            b_.Problem(path, "", "children", "expected a list of objects");
        } else if (depth_ >= kMaxDepth && !kids.empty()) {
            b_.Problem(path, "", "children",
                       "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        } else {
            ++depth_;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (auto child = Read(kids[i], path, i, made.get())) {
                    made->children_.push_back(std::move(child));
                }
            }
            // Back to this object's level, so its siblings are not counted as deeper.
            --depth_;
        }
    }
    return made;
}

// Reads the tree, then the fields, then runs the deferred checks, and only then touches `scene`.
// On false the scene is unchanged and `problems` says why.
bool SceneFile::Instantiate(const nlohmann::json& document, const std::string& label, Scene& scene,
                            std::vector<SceneProblem>& problems,
                            std::vector<SceneProblem>* warnings) {
    Builder b(label, problems, warnings);
    if (!document.is_object()) {
        b.Problem("", "", "", "a scene file is a JSON object with \"objects\"");
        return false;
    }
    for (auto& [key, value] : document.items()) {
        // "comment" is accepted and ignored.
        if (key != "name" && key != "objects" && key != "comment") {
            b.Problem("", "", key, "unknown scene property (known: name, objects, comment)");
        }
    }
    if (document.contains("name") && !document["name"].is_string()) {
        b.Problem("", "", "name", "the scene name must be a text");
    }
    if (!document.contains("objects") || !document["objects"].is_array()) {
        b.Problem("", "", "objects", "a scene needs an \"objects\" list");
        return false;
    }
    ObjectReader reader(b);
    const auto& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        // The empty parent path makes root paths "/Name", the form that ResolvePath takes.
        if (auto root = reader.Read(objects[i], "", i, nullptr)) {
            b.roots.push_back(std::move(root));
        }
    }
    // Second pass: field values, now that every object exists. A field whose
    // name the component object keeps for itself ("type", "enabled") is
    // written inside a nested "fields" object.
    for (auto& p : b.pending) {
        auto readField = [&](const std::string& key, const nlohmann::json& value) {
            const FieldInfo* f = p.type->FindField(key);
            if (!f) {
                std::string known;
                for (const FieldInfo* k : p.type->AllFields()) {
                    known += (known.empty() ? "" : ", ") + k->name;
                }
                b.Problem(p.objectPath, p.type->name, key,
                          "unknown field" + (known.empty() ? std::string(" (the type has none)")
                                                           : " (known: " + known + ")"));
                return;
            }
            // The builder is shared by all reads, so the error, the current object and the place
            // are set afresh for each field. Defer and Warn take their location from `at`, which
            // must therefore be set before `read`.
            b.error.clear();
            b.currentObject = &p.component->Owner();
            b.at = {p.objectPath, p.type->name, key};
            if (!f->read(*p.component, value, b)) {
                b.Problem(p.objectPath, p.type->name, key, b.error);
            }
        };
        for (auto& [key, value] : p.data->items()) {
            // The first pass has already used these two.
            if (key == "type" || key == "enabled") {
                continue;
            }
            // A type with a registered field called "fields" gets the value as that field.
            // Otherwise {"enabled": true, "fields": {"enabled": false}} switches the component on
            // and sets its own field "enabled" to false.
            if (key == "fields" && !p.type->FindField("fields")) {
                if (!value.is_object()) {
                    b.Problem(p.objectPath, p.type->name, key,
                              "expected an object of field values");
                    continue;
                }
                for (auto& [inner, innerValue] : value.items()) {
                    readField(inner, innerValue);
                }
                continue;
            }
            readField(key, value);
        }
    }
    // Names that only the whole file can resolve.
    for (auto& d : b.deferred) {
        // A check must not call Defer, as growing the list would invalidate this loop.
        std::string problem = d.check();
        if (!problem.empty()) {
            b.Problem(d.where.path, d.where.component, d.where.field, problem);
        }
    }
    if (b.failed) {
        return false;  // b.roots die here, never activated
    }
    for (auto& r : b.roots) {
        // Done while `r` still owns the object, since AddRoot takes it away.
        r->SetSceneRecursive(&scene);
        scene.AddRoot(std::move(r));
    }
    return true;
}

bool SceneFile::Check(const std::filesystem::path& file, std::vector<SceneProblem>& problems,
                      const Inspect& inspect) {
    std::string error;
    auto text = ReadWholeFile(file, &error);
    if (!text) {
        problems.push_back({file.string(), "", "", "", error.empty() ? "no such file" : error});
        return false;
    }
    return CheckText(*text, file.string(), problems, nullptr, inspect);
}

// Runs the same steps as a load, but into a scratch scene that dies on return, so `inspect` must
// not keep pointers into it.
bool SceneFile::CheckText(const std::string& text, const std::string& label,
                          std::vector<SceneProblem>& problems, std::vector<SceneProblem>* warnings,
                          const Inspect& inspect) {
    nlohmann::json doc;
    if (!Parse(text, label, doc, problems) || !SceneParts::Expand(doc, label, problems)) {
        return false;
    }
    // Making a scene takes the next handle number, so each check that gets this far advances the
    // numbering.
    Scene scratch(DeclaredName(doc), -1);
    // Without a list of their own, warnings join `problems`. A true result can therefore come with
    // entries there, as it can when `inspect` adds some.
    if (!Instantiate(doc, label, scratch, problems, warnings ? warnings : &problems)) {
        return false;
    }
    if (inspect) {
        inspect(scratch, label, problems);
    }
    return true;
}

// Gives the names in file order, or nullopt with `error` set; a partly read list is never
// returned.
std::optional<std::vector<std::string>> SceneFile::ReadBuildTable(const std::filesystem::path& file,
                                                                  std::string& error) {
    std::string readError;
    auto text = ReadWholeFile(file, &readError);
    if (!text) {
        error = file.string() + ": " + (readError.empty() ? "no such file" : readError);
        return std::nullopt;
    }
    try {
        JsonReadError jsonError;
        std::optional<nlohmann::json> document = ReadJson(*text, &jsonError);
        if (!document) {
            // Thrown so that unreadable JSON, a missing "scenes" and an entry that is not a text
            // all end in the one handler, which adds the file and the expected shape.
            throw std::runtime_error(jsonError.message);
        }
        std::vector<std::string> names;
        for (auto& n : document->at("scenes")) {
            names.push_back(n.get<std::string>());
        }
        return names;
    } catch (const std::exception& e) {
        error = file.string() + ": the build table must be {\"scenes\": [names]}: " + e.what();
        return std::nullopt;
    }
}

}  // namespace platform
