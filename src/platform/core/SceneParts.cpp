// Part expansion. Guarantees: the expanded document is what the same objects
// written out in the scene file would be (names, order, every value), so a
// scene behaves the same whichever way it is written; every problem is
// reported once, naming the scene, the placement's path, the part and the
// override; a part file is read once per expansion however often it is placed;
// parts placing each other in a cycle, or in numbers that would grow without
// bound, stop with a problem instead of recursing. A part file is parsed once
// per process while it stays the same file (see PartCache).
#include "platform/core/SceneParts.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/core/AtomicFile.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

namespace platform {

namespace {

using nlohmann::json;

// Far above any scene (the largest has a few thousand objects): only parts
// placing each other many times over, level after level, get here.
constexpr size_t kMaxObjects = 1'000'000;
// Instantiation refuses objects nested deeper than 100 levels; expansion stops
// a little beyond, leaving the rest for that refusal to report.
constexpr int kMaxDepth = 128;

// The complete list of what a placement may hold; ExpandPlacement reports other keys as unknown
// and then drops the placement. A new placement property has to be added here and to the message
// there that lists the known ones.
const std::set<std::string, std::less<>> kPlacementKeys = {
    "part",     "name",  "tag", "layer",  "active", "position",
    "rotation", "scale", "set", "remove", "add"};
// Keys that a placement copies onto the part's object, replacing the part's own value whole. Using
// one of them, or "name", requires a part with exactly one object.
const std::set<std::string, std::less<>> kRootKeys = {"tag",      "layer",    "active",
                                                      "position", "rotation", "scale"};
// Decides how the WHAT of an override is read: a head found here is a key of the object, anything
// else is taken as a component type. "name" is absent, so an override cannot rename an object.
const std::set<std::string, std::less<>> kObjectKeys = {
    "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

// Where "./" leads in text written in one file: the parent its objects are
// placed under, and the names the placement gave them.
struct Context {
    // Borrowed from the caller's frame: the string has to live as long as the expansion that uses
    // this context.
    const std::string* parentPath = nullptr;  // nullptr at the scene root
    // A part of one object placed under another name: the part's name, the placed one.
    std::string renamedFrom, renamedTo;
    bool inPart = false;  // a scene file's own objects keep their text as written
};

// Parsed part files, shared by every load in the process: a load (often on a
// loader thread) would otherwise read and parse again the parts every scene
// shares, which made a scene of parts slower to load than the same scene
// written out. Process-wide on purpose: the entries are immutable copies of
// shipped files, keyed by path and dropped when the file's identity (device,
// inode, size, modification time) changes; the lock covers only the map.
class PartCache {
  public:
    static PartCache& Instance() {
        static PartCache cache;
        return cache;
    }
    // Comparing all four values notices both a file replaced by another one (new inode) and a file
    // rewritten in place (new time or size).
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    // Follows symbolic links, as stat does, so the identity is that of the file finally read.
    // False when stat fails, which Load reports as a missing part.
    static bool IdentityOf(const std::filesystem::path& file, Identity& out) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            return false;
        }
        // Seconds and nanoseconds are folded into one number, so two writes within the same second
        // still differ: 2 s and 5 ns become 2000000005.
        out = {st.st_dev, st.st_ino, st.st_size,
               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
        return true;
    }
    // A stale entry counts as absent and stays in the map until Keep replaces it. The result
    // shares ownership, so a caller can go on reading it after another thread has replaced the
    // entry.
    std::shared_ptr<const json> Find(const std::string& file, const Identity& identity) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(file);
        if (it == entries_.end() || !(it->second.identity == identity)) {
            return nullptr;
        }
        return it->second.objects;
    }
    // Two threads that miss at the same time may both parse the file; the later Keep wins, and
    // each goes on with the copy it holds.
    void Keep(const std::string& file, const Identity& identity,
              std::shared_ptr<const json> objects) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_[file] = {identity, std::move(objects)};
    }

  private:
    struct Entry {
        Identity identity;
        std::shared_ptr<const json> objects;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

// "PATH:WHAT" of an override, WHAT split at its dots.
struct Target {
    // Object names from the part's top level down, joined by '/', without a leading '/'.
    std::string path;
    std::string head;  // an object key, or a component type
    size_t index = 0;  // which component of that type
    // Whether "[n]" was written. "Text" and "Text[0]" select the same component, but an object key
    // with an index is refused and messages repeat the form that was used.
    bool indexed = false;
    // The words after the head, outermost first; empty when the override concerns the whole
    // component or object key.
    std::vector<std::string> fields;
    // False for a bare "PATH", which Remove and Add accept and Set refuses.
    bool hasWhat = false;
};

// Where a placement is and what of it a problem concerns; the texts are made
// only when there is a problem to report.
struct Site {
    // The members refer to the caller's strings and JSON, so a Site must not outlive the
    // ExpandPlacement call that made it.
    const std::string& parentPath;
    const json& placement;
    const std::string& part;
    const char* kind = nullptr;  // "override", "add" or none
    const std::string* key = nullptr;

    // A placement without a text name is shown by its part in brackets: part "ui/Button" under
    // "/Canvas" gives "/Canvas/[ui/Button]".
    std::string Where() const {
        auto name = placement.find("name");
        return parentPath + "/" +
               (name != placement.end() && name->is_string() ? name->get<std::string>()
                                                             : "[" + part + "]");
    }
    std::string Say() const {
        std::string say = "part \"" + part + "\": ";
        if (kind) {
            say += std::string(kind) + " \"" + *key + "\": ";
        }
        return say;
    }
    // Narrows the site to one override or addition. It keeps the address of `which`, so that key
    // has to outlive the returned Site.
    Site For(const char* what, const std::string& which) const {
        return {parentPath, placement, part, what, &which};
    }
};

// Keeps empty pieces, which the callers depend on to refuse bad paths: "A//B" gives "A", "" and
// "B", and an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(by, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Splits "Board/Caption:Text[1].style.size" into path "Board/Caption", head "Text", index 1 and
// fields "style", "size". On false, `out` may be partly filled and is not to be used.
bool ParseTarget(const std::string& text, Target& out) {
    // The first colon divides the text. Without one, substr takes the whole text as the path.
    size_t colon = text.find(':');
    out.path = text.substr(0, colon);
    if (out.path.empty()) {
        return false;
    }
    // An empty segment means a leading, trailing or doubled '/', so "/Board" is refused: paths
    // start inside the part, not at the scene root.
    for (auto& segment : Split(out.path, '/')) {
        if (segment.empty()) {
            return false;
        }
    }
    if (colon == std::string::npos) {
        return true;
    }
    out.hasWhat = true;
    std::vector<std::string> words = Split(std::string_view(text).substr(colon + 1), '.');
    for (auto& w : words) {
        if (w.empty()) {
            return false;
        }
    }
    out.head = words.front();
    out.fields.assign(words.begin() + 1, words.end());
    size_t open = out.head.find('[');
    if (open != std::string::npos) {
        // The second test refuses empty brackets: in "Text[]" the '[' is at 4 and the size is 6,
        // so 4 + 2 >= 6; "Text[1]" has size 7 and passes.
        if (out.head.back() != ']' || open + 2 >= out.head.size()) {
            return false;
        }
        std::string digits = out.head.substr(open + 1, out.head.size() - open - 2);
        // At most six digits, all of them 0 to 9, so stoul below can neither throw nor overflow.
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        out.index = std::stoul(digits);
        out.indexed = true;
        out.head.resize(open);
    }
    // Cutting the index off "[0]" leaves no type name, which is refused here.
    return !out.head.empty();
}

// State of one expansion. ExpandList, ExpandObject and ExpandPlacement call each other down the
// tree; a problem is recorded and the work goes on with what remains, so one run reports as many
// problems as it can.
class Expander {
  public:
    Expander(const std::string& label, const std::filesystem::path& dir,
             std::vector<SceneProblem>& problems)
        : label_(label), dir_(dir), problems_(problems) {}

    // Kept apart from `problems_`, because the caller's list may already hold entries from before
    // this expansion.
    bool failed = false;

    // `parentPath` is the scene path of the object that owns the list, "" for the roots, and `ctx`
    // belongs to the file in which the list was written. A list [A, P, B] whose placement P yields
    // X and Y becomes [A, X, Y, B].
    void ExpandList(json& list, const std::string& parentPath, const Context& ctx, int depth) {
        if (!list.is_array()) {
            return;  // instantiation names the wrong kind
        }
        // Most lists place nothing: they are expanded in place, and only a list
        // with a placement is rebuilt.
        json out;
        for (size_t i = 0; i < list.size(); ++i) {
            json& e = list[i];
            const bool placement = e.is_object() && e.find("part") != e.end();
            // While `out` is null the list has had no placement. At the first one, the elements
            // before it, already expanded, are moved over so the order is kept.
            if (placement && out.is_null()) {
                out = json::array();
                for (size_t k = 0; k < i; ++k) {
                    out.push_back(std::move(list[k]));
                }
            }
            if (placement) {
                // The placed objects go straight to `out` and are not visited again here:
                // ExpandPlacement has already expanded them in the context of their own file. A
                // refused placement adds nothing.
                ExpandPlacement(e, parentPath, ctx, depth, out);
                continue;
            }
            ExpandObject(e, parentPath, ctx, depth);
            if (!out.is_null()) {
                out.push_back(std::move(e));
            }
        }
        if (!out.is_null()) {
            list = std::move(out);
        }
    }

  private:
    void Problem(const std::string& path, std::string message) {
        // Component and field stay empty, since the message itself names the override concerned.
        problems_.push_back({label_, path, "", "", std::move(message)});
        failed = true;
    }
    // A problem of the placement at `site`, its text after the part's name.
    void Fail(const Site& site, const std::string& message) {
        Problem(site.Where(), site.Say() + message);
    }

    // The "?" keeps problem paths readable when an object has no usable name.
    static std::string NameOf(const json& object) {
        if (object.is_object()) {
            auto name = object.find("name");
            if (name != object.end() && name->is_string()) {
                return name->get<std::string>();
            }
        }
        return "?";
    }

    // "./Name/rest" written in the file of `ctx`: Name is one of the objects
    // that file's placement made, under its placed name.
    static void Resolve(json& value, const Context& ctx) {
        // Works through nested lists and objects, changing values but not keys. With parent
        // "/Canvas" and a part's "Button" placed as "Play", "./Button/Label" becomes
        // "/Canvas/Play/Label". The result starts with '/', so a later pass leaves it alone.
        if (value.is_string()) {
            const std::string& s = value.get_ref<const std::string&>();
            if (s.size() > 2 && s[0] == '.' && s[1] == '/') {
                std::string_view rest = std::string_view(s).substr(2);
                size_t slash = rest.find('/');
                std::string_view first = rest.substr(0, slash);
                // At the scene root there is no parent path, so "./Door" becomes "/Door".
                std::string path = ctx.parentPath ? *ctx.parentPath : std::string();
                path += '/';
                path += !ctx.renamedTo.empty() && first == ctx.renamedFrom ? ctx.renamedTo
                                                                           : std::string(first);
                if (slash != std::string_view::npos) {
                    path += rest.substr(slash);
                }
                // `s`, `rest` and `first` all look into the text held by `value`, so it may be
                // overwritten only once `path` is complete.
                value = std::move(path);
            }
        } else if (value.is_array() || value.is_object()) {
            for (auto& e : value) {
                Resolve(e, ctx);
            }
        }
    }

    void ExpandObject(json& object, const std::string& parentPath, const Context& ctx, int depth) {
        // Too deep a tree is left unexpanded without a problem here. Something that is not an
        // object is passed over in the same way.
        if (!object.is_object() || depth > kMaxDepth) {
            return;
        }
        // The equality holds for a single object, so the limit is reported once; the test below
        // then turns away the objects that follow, which ends the growth.
        if (++objects_ == kMaxObjects) {
            Problem(parentPath, "parts expand to more than " + std::to_string(kMaxObjects) +
                                    " objects (parts placing parts without end?)");
        }
        if (objects_ >= kMaxObjects) {
            return;
        }
        if (ctx.inPart) {
            if (auto components = object.find("components"); components != object.end()) {
                Resolve(*components, ctx);
            }
        }
        // The name is read after a placement has renamed its root, so paths below it use the
        // placed name.
        if (auto children = object.find("children"); children != object.end()) {
            ExpandList(*children, parentPath + "/" + NameOf(object), ctx, depth + 1);
        }
    }

    // The objects of part `name`, read once; nullptr (said once) when it cannot be.
    const json* Load(const std::string& name, const Site& site) {
        // A null entry marks a part that already failed: its problem has been reported, so further
        // placements of it return quietly.
        auto cached = cache_.find(name);
        if (cached != cache_.end()) {
            return cached->second.get();
        }
        // The entry is made before anything can fail, so each early return below leaves the null
        // that marks a failure. References into a std::map stay valid when other entries are
        // added.
        std::shared_ptr<const json>& slot = cache_[name];
        std::filesystem::path file = dir_ / (name + ".json");
        PartCache::Identity identity;
        // The identity is taken before the file is read. If the file changes in between, the new
        // content is kept under the old identity, and the next lookup misses and reads it again
        // instead of trusting a mismatch.
        const bool known = PartCache::IdentityOf(file, identity);
        if (known) {
            // Keep receives only parts that passed the checks below, so a hit needs none of them.
            slot = PartCache::Instance().Find(file.string(), identity);
            if (slot) {
                return slot.get();
            }
        }
        std::string prefix = "part \"" + name + "\" (" + file.string() + "): ";
        std::string error;
        // When stat failed nothing is read and `error` stays empty, which selects the "no such
        // part" text.
        auto text = known ? ReadWholeFile(file, &error) : std::nullopt;
        if (!text) {
            Problem(site.Where(), prefix + (error.empty() ? "no such part" : error));
            return nullptr;
        }
        JsonReadError jsonError;
        auto document = ReadJson(*text, &jsonError);
        if (!document) {
            Problem(site.Where(), prefix + std::to_string(jsonError.line) + ":" +
                                      std::to_string(jsonError.column) + ": " + jsonError.message);
            return nullptr;
        }
        // The order matters: operator[] would throw on a document that is not an object, and would
        // insert a null "objects" if the key were absent.
        bool ok = document->is_object() && document->contains("objects") &&
                  (*document)["objects"].is_array() && !(*document)["objects"].empty();
        if (!ok) {
            Problem(site.Where(),
                    prefix + "a part is a JSON object with a non-empty \"objects\" list");
            return nullptr;
        }
        for (auto& [key, value] : document->items()) {
            if (key != "objects" && key != "comment") {
                Problem(site.Where(),
                        prefix + "unknown part property \"" + key + "\" (known: objects, comment)");
                ok = false;
            }
        }
        // Stops at the first unnamed object, as the message would be the same for the next;
        // unknown properties above are reported one by one.
        for (auto& object : (*document)["objects"]) {
            // A part of parts: its objects may be placements themselves.
            bool named =
                object.is_object() && ((object.contains("name") && object["name"].is_string()) ||
                                       object.contains("part"));
            if (!named) {
                Problem(site.Where(), prefix + "every object of a part needs a \"name\" text");
                ok = false;
                break;
            }
        }
        if (!ok) {
            return nullptr;
        }
        // Shared with the process-wide cache and therefore const. The slot in `cache_` keeps the
        // returned pointer valid for the whole expansion, even if the shared entry is replaced
        // meanwhile.
        slot = std::make_shared<const json>(std::move((*document)["objects"]));
        PartCache::Instance().Keep(file.string(), identity, slot);
        return slot.get();
    }

    // Walks one name per level and takes the first sibling that matches. `list`, when asked for,
    // receives the array that holds the result, which Remove needs to erase it. Both pointers
    // become invalid once that array changes.
    static json* FindObject(json& objects, const std::string& path, json** list = nullptr) {
        json* level = &objects;
        json* found = nullptr;
        for (auto& segment : Split(path, '/')) {
            // From the second segment on, the search goes down into the children of the object
            // just found.
            if (found) {
                if (!found->contains("children") || !(*found)["children"].is_array()) {
                    return nullptr;
                }
                level = &(*found)["children"];
            }
            found = nullptr;
            for (auto& e : *level) {
                if (NameOf(e) == segment) {
                    found = &e;
                    break;
                }
            }
            if (!found) {
                return nullptr;
            }
        }
        if (list) {
            *list = level;
        }
        return found;
    }

    static json* FindComponent(json& object, const Target& t) {
        if (!object.contains("components") || !object["components"].is_array()) {
            return nullptr;
        }
        size_t seen = 0;
        for (auto& c : object["components"]) {
            // `seen` advances only on components of the wanted type. With Text, Image, Text, the
            // target "Text[1]" passes the first Text (0), skips the Image and returns the last one
            // (1).
            if (c.is_object() && c.contains("type") && c["type"] == t.head && seen++ == t.index) {
                return &c;
            }
        }
        return nullptr;
    }

    static std::string ComponentName(const Target& t) {
        return t.indexed ? t.head + "[" + std::to_string(t.index) + "]" : t.head;
    }

    // The problem with field `field` of component type `type`, or "".
    static std::string UnknownField(const std::string& type, const std::string& field) {
        // These two are accepted for a component of whatever type, without asking the registry.
        if (field == "enabled" || field == "fields") {
            return {};
        }
        // An unregistered type is named by instantiation, at the part's own object.
        const TypeInfo* info = Registry::Find(type);
        if (!info || info->FindField(field)) {
            return {};
        }
        return type + " has no field \"" + field + "\"";
    }

    // `value` is a copy, because expanding and resolving change it while the placement stays
    // const. It was written in the placing file, so its "./" texts and placements are read in
    // `outer`, not in the part's context.
    void Set(json& objects, const std::string& key, json value, const Context& outer,
             const std::string& parentPath, const Site& site, int depth) {
        Target t;
        if (!ParseTarget(key, t) || !t.hasWhat) {
            Fail(site, "an override is \"PATH:WHAT\" (\"Board/Caption:Text.text\")");
            return;
        }
        json* object = FindObject(objects, t.path);
        if (!object) {
            Fail(site, "no object \"" + t.path + "\" in the part");
            return;
        }
        // Tested before components, so these words always mean the object's own keys.
        if (kObjectKeys.count(t.head)) {
            if (!t.fields.empty() || t.indexed) {
                Fail(site, "\"" + t.head + "\" is set whole");
                return;
            }
            // New children may hold placements and need a full expansion; components need just
            // their "./" texts resolved. The remaining keys are stored as given.
            if (t.head == "children") {
                ExpandList(value, parentPath + "/" + t.path, outer, depth + 1);
            } else if (t.head == "components") {
                Resolve(value, outer);
            }
            (*object)[t.head] = std::move(value);
            return;
        }
        json* component = FindComponent(*object, t);
        if (!component) {
            Fail(site, "no component " + ComponentName(t) + " on \"" + t.path + "\"");
            return;
        }
        Resolve(value, outer);
        if (t.fields.empty()) {
            if (!value.is_object()) {
                Fail(site, "a whole component is set with an object of its fields");
                return;
            }
            // The fields replace the whole component, including its "type", so the type is put
            // back from the target. Fields left out of `value` do not keep the part's values.
            value["type"] = t.head;
            *component = std::move(value);
            return;
        }
        // Just the first word is checked against the registered type; words below it are keys
        // inside that field's value.
        if (std::string unknown = UnknownField(t.head, t.fields.front()); !unknown.empty()) {
            Fail(site, unknown);
            return;
        }
        // Goes down to the object holding the last word, creating missing levels, since operator[]
        // turns a null into an object. "Text.style.size" thus changes "size" and keeps whatever
        // else "style" holds.
        json* at = component;
        for (size_t i = 0; i + 1 < t.fields.size(); ++i) {
            at = &(*at)[t.fields[i]];
            if (!at->is_object() && !at->is_null()) {
                Fail(site, "\"" + t.fields[i] + "\" is not an object of values");
                return;
            }
        }
        (*at)[t.fields.back()] = std::move(value);
    }

    // Removing something the part does not have is a problem, so an override that no longer fits a
    // changed part is noticed.
    void Remove(json& objects, const json& entry, const Site& placementSite) {
        if (!entry.is_string()) {
            Fail(placementSite, "\"remove\" lists override paths, got " + DescribeJson(entry));
            return;
        }
        const std::string& key = entry.get_ref<const std::string&>();
        const Site site = placementSite.For("override", key);
        Target t;
        if (!ParseTarget(key, t)) {
            Fail(site, "expected \"PATH\" or \"PATH:WHAT\"");
            return;
        }
        json* list = nullptr;
        json* object = FindObject(objects, t.path, &list);
        if (!object) {
            Fail(site, "no object \"" + t.path + "\" in the part");
            return;
        }
        if (!t.hasWhat) {
            // `object` points into the array behind `list`, whose elements lie contiguously, so
            // the pointer difference is its index.
            list->erase(static_cast<size_t>(object - &(*list)[0]));
            return;
        }
        if (kObjectKeys.count(t.head)) {
            if (!t.fields.empty() || t.indexed || !object->contains(t.head)) {
                Fail(site, "\"" + t.path + "\" has no \"" + t.head + "\" written");
                return;
            }
            object->erase(t.head);
            return;
        }
        json* component = FindComponent(*object, t);
        if (!component) {
            Fail(site, "no component " + ComponentName(t) + " on \"" + t.path + "\"");
            return;
        }
        if (t.fields.empty()) {
            json& components = (*object)["components"];
            components.erase(static_cast<size_t>(component - &components[0]));
            return;
        }
        // Unlike the walk in Set, this one checks before each step, so it does not create the
        // levels it is looking for.
        json* at = component;
        for (size_t i = 0; i + 1 < t.fields.size(); ++i) {
            if (!at->is_object() || !at->contains(t.fields[i])) {
                at = nullptr;
                break;
            }
            at = &(*at)[t.fields[i]];
        }
        if (!at || !at->is_object() || !at->contains(t.fields.back())) {
            Fail(site, "the part gives no value for it");
            return;
        }
        // Only the last key goes; the object around it stays, even when that leaves it empty.
        at->erase(t.fields.back());
    }

    void Add(json& objects, const std::string& key, json value, const Context& outer,
             const std::string& parentPath, const Site& placementSite, int depth) {
        const Site site = placementSite.For("add", key);
        Target t;
        // Children are addressed by the bare "PATH"; a WHAT is accepted only for "components" and
        // without fields.
        if (!ParseTarget(key, t) || (t.hasWhat && (t.head != "components" || !t.fields.empty()))) {
            Fail(site, "expected \"PATH\" (children) or \"PATH:components\"");
            return;
        }
        if (!value.is_array()) {
            Fail(site, "expected a list, got " + DescribeJson(value));
            return;
        }
        json* object = FindObject(objects, t.path);
        if (!object) {
            Fail(site, "no object \"" + t.path + "\" in the part");
            return;
        }
        const char* into = t.hasWhat ? "components" : "children";
        if (t.hasWhat) {
            Resolve(value, outer);
        } else {
            // Expansion touches `value` alone, so `object`, found before it, still points at the
            // right place.
            ExpandList(value, parentPath + "/" + t.path, outer, depth + 1);
        }
        // operator[] creates the key as null when the object has no such list; it then starts out
        // empty. New entries go after the part's own, in the order written.
        json& list = (*object)[into];
        if (!list.is_array()) {
            list = json::array();
        }
        for (auto& e : value) {
            list.push_back(std::move(e));
        }
    }

    // Works on a copy of the part in a fixed order: name and root keys, nested parts, "remove",
    // "set", "add". Overrides can therefore reach objects that came from nested parts, and use the
    // placed name for a renamed root: "Play/Label:Text.text", not "Button/Label:Text.text".
    void ExpandPlacement(const json& placement, const std::string& parentPath, const Context& outer,
                         int depth, json& out) {
        const json& partValue = placement["part"];
        // A name in `cache_` has passed IsPartName before, whether or not its file loaded, so
        // repeated placements skip the check.
        const bool known =
            partValue.is_string() && cache_.count(partValue.get_ref<const std::string&>());
        if (!known &&
            (!partValue.is_string() || !SceneParts::IsPartName(partValue.get<std::string>()))) {
            Problem(parentPath + "/" + NameOf(placement),
                    "\"part\" names a part under scenes/parts/ (letters, digits, _ and -, "
                    "folders by /), got " +
                        DescribeJson(partValue));
            return;
        }
        std::string name = partValue.get<std::string>();
        const Site site{parentPath, placement, name};
        bool ok = true;
        // Unknown properties do not end the call yet: the cycle check and Load still run, so their
        // problems are reported in the same pass.
        for (auto& [key, value] : placement.items()) {
            if (!kPlacementKeys.count(key)) {
                Fail(site, "unknown placement property \"" + key +
                               "\" (known: part, name, tag, layer, active, position, "
                               "rotation, scale, set, remove, add)");
                ok = false;
            }
        }
        // `stack_` holds the parts now being expanded, outermost first. If A places B and B places
        // A, the stack is A, B and the message reads "A -> B -> A". The same part placed twice
        // side by side is no cycle.
        if (auto cycle = std::find(stack_.begin(), stack_.end(), name); cycle != stack_.end()) {
            std::string chain;
            for (auto it = cycle; it != stack_.end(); ++it) {
                chain += *it + " -> ";
            }
            Problem(site.Where(), "parts place each other in a cycle: " + chain + name);
            return;
        }
        const json* source = Load(name, site);
        if (!source || !ok) {
            return;
        }
        // A full copy, because the source is shared by other placements and by other loads.
        json objects = *source;
        Context inner;
        inner.parentPath = &parentPath;
        inner.inPart = true;
        bool moves = placement.contains("name");
        for (auto& key : kRootKeys) {
            moves = moves || placement.contains(key);
        }
        // Entries are counted before nested parts are expanded. A part whose single entry is
        // itself a placement therefore passes, and the name and root keys are written onto that
        // inner placement, which applies them in turn.
        if (moves && objects.size() != 1) {
            Fail(site, "the part has " + std::to_string(objects.size()) +
                           " objects: only a part of one object is renamed or moved as "
                           "a whole (set its objects' keys instead)");
            return;
        }
        if (placement.contains("name")) {
            if (!placement["name"].is_string() || placement["name"].get<std::string>().empty()) {
                Fail(site, "a placement's \"name\" is a non-empty text");
                return;
            }
            // The part's own name has to be read before the next lines overwrite it, or "./" texts
            // in the part would no longer find their renamed root.
            inner.renamedFrom = NameOf(objects[0]);
            inner.renamedTo = placement["name"].get<std::string>();
            objects[0]["name"] = placement["name"];
        }
        for (auto& key : kRootKeys) {
            if (placement.contains(key)) {
                objects[0][key] = placement[key];
            }
        }
        stack_.push_back(name);
        // The depth is not raised, as the part's objects stand where the placement stood. Parts
        // that place parts at the same level are bounded by the cycle check instead.
        ExpandList(objects, parentPath, inner, depth);
        // Popped before the overrides: their children are written in the placing file, so they may
        // place this same part again without forming a cycle.
        stack_.pop_back();
        if (placement.contains("remove")) {
            const json& remove = placement["remove"];
            if (!remove.is_array()) {
                Fail(site, "\"remove\" is a list of override paths");
            } else {
                // Entries apply one after another, each to the result of the last: with two Text
                // components, removing "Text[0]" twice removes both. Indexes in "set" also count
                // what is left after this.
                for (auto& entry : remove) {
                    Remove(objects, entry, site);
                }
            }
        }
        if (placement.contains("set")) {
            const json& set = placement["set"];
            if (!set.is_object()) {
                Fail(site, "\"set\" is an object of override paths and values");
            } else {
                // nlohmann::json iterates an object's keys in sorted order, not as written.
                // "Board:Text" comes before "Board:Text.text", so a whole component is replaced
                // first and the single field then applies to the new one.
                for (auto& [key, value] : set.items()) {
                    Set(objects, key, value, outer, parentPath, site.For("override", key), depth);
                }
            }
        }
        if (placement.contains("add")) {
            const json& add = placement["add"];
            if (!add.is_object()) {
                Fail(site, "\"add\" is an object of paths and lists to append");
            } else {
                for (auto& [key, value] : add.items()) {
                    Add(objects, key, value, outer, parentPath, site, depth);
                }
            }
        }
        // Objects are handed over even if an override failed; the failure flag makes Expand return
        // false for the whole document.
        for (auto& o : objects) {
            out.push_back(std::move(o));
        }
    }

    // Label and problem list are references, so the caller's objects have to outlive the expander.
    const std::string& label_;
    std::filesystem::path dir_;
    std::vector<SceneProblem>& problems_;
    std::map<std::string, std::shared_ptr<const json>> cache_;  // this expansion's parts
    std::vector<std::string> stack_;
    // Objects expanded so far over all lists, those from parts included; it is not reset between
    // placements.
    size_t objects_ = 0;
};

}  // namespace

// Accepts names such as "ui/Button". Dots are refused, so neither "../x" nor "x.json" passes and
// the file path stays below the parts folder; empty segments rule out "/ui" and "ui//x".
bool SceneParts::IsPartName(const std::string& name) {
    if (name.empty() || name.size() > 200) {
        return false;
    }
    for (auto& segment : Split(name, '/')) {
        bool ok = !segment.empty() && std::all_of(segment.begin(), segment.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
        });
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Changes `document` in place. On false it may be partly expanded and is not fit to instantiate.
// Problems are appended to those already in the list.
bool SceneParts::Expand(nlohmann::json& document, const std::string& label,
                        const std::filesystem::path& partsDir,
                        std::vector<SceneProblem>& problems) {
    if (!document.is_object() || !document.contains("objects")) {
        return true;  // instantiation says what a scene file needs
    }
    Expander expander(label, partsDir, problems);
    // The roots have an empty parent path, an empty context (so their texts are not resolved as
    // part texts) and depth 1.
    expander.ExpandList(document["objects"], "", Context{}, 1);
    return !expander.failed;
}

bool SceneParts::Expand(nlohmann::json& document, const std::string& label,
                        std::vector<SceneProblem>& problems) {
    return Expand(document, label, Paths::Scenes() / "parts", problems);
}

}  // namespace platform
