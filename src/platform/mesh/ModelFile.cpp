// A model file is shipped data, but a broken one must never stop the game:
// every entry is checked before use, and the first problem is reported with
// the path of the entry inside the file, so an author can go straight to it.
#include "platform/mesh/ModelFile.h"

#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <stdexcept>

#include "platform/core/AtomicFile.h"
#include "platform/core/Color.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/mesh/Loft.h"
#include "platform/mesh/Primitives.h"

namespace platform {

namespace {

// Carries the first problem out of any depth of parsing. Parse and ParseRig catch it and turn it
// into false and an error text.
struct BadEntry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `where` is the path inside the document, such as "parts[2].loft[0]"; Load and LoadRig put the
// file's name in front of it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw BadEntry(where + ": " + what);
}

// Model files name no objects, so a colour reader finds none.
class NoScene : public FieldContext {
  public:
    SceneObject* ResolvePath(std::string_view) override { return nullptr; }
};

float Number(const nlohmann::json& j, const std::string& where) {
    // Whole numbers pass as well as fractions, so 2 and 2.0 read alike; null and numbers in quotes
    // do not.
    if (!j.is_number()) {
        Fail(where, "expected a number, got " + DescribeJson(j));
    }
    return j.get<float>();
}

glm::vec3 Vector(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) {
        Fail(where, "expected [x, y, z], got " + DescribeJson(j));
    }
    // Each component carries its own index, so a bad y in the first part is reported at
    // "parts[0].position[1]".
    return {Number(j[0], where + "[0]"), Number(j[1], where + "[1]"), Number(j[2], where + "[2]")};
}

glm::vec4 ColorOf(const nlohmann::json& j, const std::string& where) {
    NoScene ctx;
    Color c;
    // FieldTraits decides which forms a colour may take; its complaint in ctx.error is passed on
    // with the entry's path.
    if (!FieldTraits<Color>::Read(j, c, ctx)) {
        Fail(where, ctx.error);
    }
    return {c.r, c.g, c.b, c.a};
}

std::vector<Loft::Point> Spine(const nlohmann::json& j, const std::string& where) {
    // Loft::Build requires two points or more and leaves that to its caller, so it is settled
    // here.
    if (!j.is_array() || j.size() < 2) {
        Fail(where, "a loft is a list of two points or more, got " + DescribeJson(j));
    }
    std::vector<Loft::Point> spine;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const auto& p = j[i];
        if (!p.is_array() || (p.size() != 4 && p.size() != 5)) {
            Fail(at,
                 "a point is [x, y, z, radius] or [x, y, z, across, up], got " + DescribeJson(p));
        }
        Loft::Point point;
        point.position = {Number(p[0], at + "[0]"), Number(p[1], at + "[1]"),
                          Number(p[2], at + "[2]")};
        point.across = Number(p[3], at + "[3]");
        // Four numbers make a round section: [0, 1, 2, 0.5] has across and up both 0.5, while [0,
        // 1, 2, 0.5, 0.8] is an ellipse.
        point.up = p.size() == 5 ? Number(p[4], at + "[4]") : point.across;
        if (point.across < 0.0f || point.up < 0.0f) {
            Fail(at, "radii cannot be negative");
        }
        // Each point is compared only with the one before it, so a circuit whose last point meets
        // its first still passes.
        if (!spine.empty() && glm::length(point.position - spine.back().position) < 1e-5f) {
            Fail(at, "two points of a loft in one place");
        }
        spine.push_back(point);
    }
    return spine;
}

// Where the pieces of a part go: the whole model, or a rig's pivots.
class PartSink {
  public:
    virtual ~PartSink() = default;
    // Adds `shape` placed by `place`; `pivot` is the part's "pivot" member
    // (null: none) and `reflected` tells the mirror image.
    virtual void Add(const Mesh& shape, const glm::mat4& place, const glm::vec4& color,
                     const nlohmann::json* pivot, bool reflected, const std::string& where) = 0;
    // For a loft: the points from which on it belongs to another pivot
    // ([[0, "tail2"], [3, "hips"]]), empty when it is one piece.
    virtual std::vector<std::pair<size_t, std::string>> Cuts(const nlohmann::json* pivot,
                                                             size_t points,
                                                             const std::string& where) = 0;
};

// Gathers every part into one mesh in model coordinates. It ignores pivots altogether and reports
// no cuts, so a loft that a rig would split is built here in one piece.
class WholeSink : public PartSink {
  public:
    explicit WholeSink(Mesh& out) : out_(out) {}
    void Add(const Mesh& shape, const glm::mat4& place, const glm::vec4& color,
             const nlohmann::json*, bool, const std::string&) override {
        out_.Append(shape, place, color);
    }
    std::vector<std::pair<size_t, std::string>> Cuts(const nlohmann::json*, size_t,
                                                     const std::string&) override {
        return {};
    }

  private:
    Mesh& out_;
};

// Reads all members first and builds afterwards, so the outcome does not hang on the order of the
// members. Whatever the source, the result is a list of pieces, each with its pivot, and one loop
// at the end finishes them and hands them to the sink.
void AddPart(const nlohmann::json& part, const std::string& where, bool smoothFile, PartSink& out) {
    if (!part.is_object()) {
        Fail(where, "a part is an object, got " + DescribeJson(part));
    }
    Mesh shape;
    glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
    glm::vec4 color{1.0f};
    bool smooth = smoothFile;
    bool mirror = false;
    bool inside = false;
    bool open = false;
    int sides = 8;
    std::string shapeName;
    const nlohmann::json* loft = nullptr;
    const nlohmann::json* pivot = nullptr;
    for (const auto& [key, value] : part.items()) {
        const std::string at = where + "." + key;
        if (key == "shape") {
            // This builds the shape with its default sides; it is built again further down if the
            // part has "sides".
            if (!value.is_string() || !Primitives::Make(value.get<std::string>(), shape)) {
                Fail(at,
                     "expected a primitive (Cube, Sphere, Capsule, Cylinder, Cone, Plane, "
                     "Quad), got " +
                         DescribeJson(value));
            }
            shapeName = value.get<std::string>();
        } else if (key == "loft") {
            loft = &value;
        } else if (key == "sides") {
            // A value written 8.0 is refused too, because the parser stores it as a floating-point
            // number.
            if (!value.is_number_integer() || !JsonWholeNumber(value, 3, 64)) {
                Fail(at, "expected a whole number from 3 to 64, got " + DescribeJson(value));
            }
            sides = value.get<int>();
        } else if (key == "position") {
            position = Vector(value, at);
        } else if (key == "rotation") {
            rotation = Vector(value, at);
        } else if (key == "scale") {
            // A single number scales all three axes: 2 means [2, 2, 2].
            scale = value.is_number() ? glm::vec3(Number(value, at)) : Vector(value, at);
        } else if (key == "color") {
            color = ColorOf(value, at);
        } else if (key == "smooth" || key == "mirror" || key == "inside" || key == "open") {
            if (!value.is_boolean()) {
                Fail(at, "expected true or false, got " + DescribeJson(value));
            }
            // The four switches share one check, and the reference picks the variable to set.
            // `smooth` starts from the file's setting, so a part can override it either way.
            bool& flag = key == "smooth"   ? smooth
                         : key == "mirror" ? mirror
                         : key == "inside" ? inside
                                           : open;
            flag = value.get<bool>();
        } else if (key == "pivot") {
            // Kept as raw JSON because it may be a name or a list of cuts, and the sink judges
            // which is valid. The pointer reaches into the document, which outlives this call.
            pivot = &value;
        } else if (key != "name" && key != "comment") {
            // "name" and "comment" are accepted and ignored; any other key stops the load, so a
            // misspelt member is not silently lost.
            Fail(at,
                 "unknown member (one of: name, shape, loft, sides, position, rotation, "
                 "scale, color, smooth, mirror, inside, open, pivot, comment)");
        }
    }
    // The two sides are equal when both members are given or neither is: with only a shape it
    // compares false with true, with only a loft true with false, and both pass.
    if (shapeName.empty() == (loft == nullptr)) {
        Fail(where, "a part has either a \"shape\" or a \"loft\"");
    }
    // A loft cut between pivots is one loft per piece, each piece sharing
    // its end ring with the next, so that the pieces meet at the joint.
    std::vector<Mesh> pieces;
    std::vector<const nlohmann::json*> piecePivots;
    // Owns the names of the cuts as JSON strings, so that the sink receives them in the same form
    // as a "pivot" written on a part.
    std::vector<nlohmann::json> cutNames;
    if (loft) {
        const std::vector<Loft::Point> spine = Spine(*loft, where + ".loft");
        auto cuts = out.Cuts(pivot, spine.size(), where + ".pivot");
        // No cuts means one piece: always so for the whole model, and for a rig when the pivot is
        // absent or a single name.
        if (cuts.empty()) {
            shape = Loft::Build(spine, sides, !open);
        } else {
            cutNames.reserve(cuts.size());
            for (size_t c = 0; c < cuts.size(); ++c) {
                // With six points and the cuts [[0, "tail2"], [3, "hips"]], the first piece takes
                // points 0 to 3 and the second 3 to 5. The + 1 below is there because an iterator
                // range leaves out its end.
                const size_t end = c + 1 < cuts.size() ? cuts[c + 1].first : spine.size() - 1;
                std::vector<Loft::Point> piece(spine.begin() + static_cast<long>(cuts[c].first),
                                               spine.begin() + static_cast<long>(end) + 1);
                pieces.push_back(Loft::Build(piece, sides, !open));
                cutNames.emplace_back(cuts[c].second);
            }
            // Pointers are taken only once the vector is full, since growing it could move the
            // strings and leave them dangling.
            for (const auto& name : cutNames) {
                piecePivots.push_back(&name);
            }
        }
    } else if (open) {
        Fail(where + ".open", "only a loft can be left open");
    } else if (part.contains("sides")) {
        // Asks whether the member is present, not whether its value differs from 8, so "sides": 8
        // on a Cube is refused as well.
        if (!Primitives::IsRound(shapeName)) {
            Fail(where + ".sides",
                 "only round shapes (Sphere, Capsule, Cylinder, Cone) have sides");
        }
        Primitives::Make(shapeName, shape, sides);
    }
    // A zero would also leave the matrix without an inverse, which Append needs for the normals.
    // Negative scales pass, because Append keeps the winding outward.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        Fail(where + ".scale", "a scale of zero flattens the part away");
    }
    // An uncut part becomes a list of one, with its pivot passed on as written, null included.
    if (pieces.empty()) {
        pieces.push_back(std::move(shape));
        piecePivots.push_back(pivot);
    }
    // The matrices act from right to left: scale, rotate, then move. With scale 2, no rotation and
    // position (0, 3, 0), the point (1, 0, 0) lands at (2, 3, 0).
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), position) *
                            glm::mat4_cast(EulerToQuat(rotation)) *
                            glm::scale(glm::mat4(1.0f), scale);
    for (size_t i = 0; i < pieces.size(); ++i) {
        Mesh& piece = pieces[i];
        if (!smooth) {
            piece = piece.Faceted();
        }
        if (inside) {
            piece.TurnInsideOut();
        }
        out.Add(piece, place, color, piecePivots[i], false, where);
        // The reflection stands to the left of `place`, so it acts last and mirrors across the
        // model's x = 0 plane, not the part's own: a part at x = 0.7 gets its twin at x = -0.7.
        // Passing true lets a rig choose the right-hand pivot.
        if (mirror) {
            out.Add(piece, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * place, color,
                    piecePivots[i], true, where);
        }
    }
}

// The pivots of a model: "pivots": [{"name": "thigh", "at": [0.7, 3.9, 0.1],
// "parent": "hips", "mirror": true}, ...], parents before children; a
// mirrored pivot is two, "<name>L" where it is given and "<name>R" in its
// reflection (a mirrored parent gives each side its own side).
class RigSink : public PartSink {
  public:
    // Mesh 0 takes the parts on no pivot, and pivot i owns mesh i + 1. There is thus always one
    // mesh more than there are pivots, and Add and LoadRig both index by this rule.
    explicit RigSink(ModelRig& rig) : rig_(rig) { rig_.meshes.assign(1, Mesh{}); }

    // Stores pivots in the order of the list and looks up each parent among those already stored.
    // A parent therefore always has a lower index than its child, and no cycle can form.
    void ReadPivots(const nlohmann::json& list) {
        if (!list.is_array()) {
            Fail("pivots", "a list of pivots, got " + DescribeJson(list));
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = "pivots[" + std::to_string(i) + "]";
            const auto& p = list[i];
            if (!p.is_object()) {
                Fail(at, "a pivot is an object, got " + DescribeJson(p));
            }
            std::string name, parent;
            glm::vec3 point{0.0f};
            bool mirror = false;
            for (const auto& [key, value] : p.items()) {
                const std::string kat = at + "." + key;
                if (key == "name" || key == "parent") {
                    // '#' divides model from pivot in mesh names such as "models/Trex#jaw", so
                    // pivot names may not use it. An empty name is refused because an empty parent
                    // stands for none below.
                    if (!value.is_string() || value.get<std::string>().empty() ||
                        value.get<std::string>().find('#') != std::string::npos) {
                        Fail(kat, "expected a name (no '#'), got " + DescribeJson(value));
                    }
                    (key == "name" ? name : parent) = value.get<std::string>();
                } else if (key == "at") {
                    point = Vector(value, kat);
                } else if (key == "mirror") {
                    if (!value.is_boolean()) {
                        Fail(kat, "expected true or false, got " + DescribeJson(value));
                    }
                    mirror = value.get<bool>();
                } else if (key != "comment") {
                    Fail(kat, "unknown member (one of: name, at, parent, mirror, comment)");
                }
            }
            if (name.empty()) {
                Fail(at, "a pivot needs a \"name\"");
            }
            // At x = 0 the two pivots would fall in the same place.
            if (mirror && point.x == 0.0f) {
                Fail(at + ".at", "a mirrored pivot lies off the middle (x is not 0)");
            }
            for (int side = 0; side < (mirror ? 2 : 1); ++side) {
                const std::string suffix = mirror ? (side == 0 ? "L" : "R") : "";
                ModelRig::Pivot pivot;
                pivot.name = name + suffix;
                // "L" is the side as written, whatever the sign of x: a thigh at [0.7, 3.9, 0.1]
                // gives thighL there and thighR at (-0.7, 3.9, 0.1).
                pivot.at = side == 0 ? point : glm::vec3(-point.x, point.y, point.z);
                if (!parent.empty()) {
                    // The resolved name is stored: under a mirrored "thigh", shinL gets thighL and
                    // shinR gets thighR, while a plain "hips" serves both.
                    pivot.parent = Side(parent, side == 1, at + ".parent");
                }
                // Compares the name with its suffix, so a plain "legL" clashes with a mirrored
                // "leg". "root" is taken by mesh 0, and a pivot of that name would give two pieces
                // one mesh name.
                if (Index(pivot.name) >= 0 || pivot.name == "root") {
                    Fail(at + ".name", "a second pivot \"" + pivot.name + "\"");
                }
                rig_.pivots.push_back(pivot);
                // Each pivot gets its mesh at once, even if no part ever lands on it; the piece
                // then stays empty but can still be found by name.
                rig_.meshes.emplace_back();
            }
            // Keeps one flag per pivot; resizing adds false for the new ones and leaves earlier
            // flags alone. A mirrored entry has just added two pivots, so its pair is the last
            // two.
            mirrored_.resize(rig_.pivots.size(), false);
            if (mirror) {
                mirrored_[rig_.pivots.size() - 1] = mirrored_[rig_.pivots.size() - 2] = true;
            }
        }
    }

    void Add(const Mesh& shape, const glm::mat4& place, const glm::vec4& color,
             const nlohmann::json* pivot, bool reflected, const std::string& where) override {
        int index = -1;
        if (pivot) {
            // A list on a loft does not reach this point, as AddPart has already split it into
            // single names; a list on a primitive does, and fails.
            if (!pivot->is_string()) {
                Fail(where + ".pivot",
                     "a pivot's name (a list of [point, pivot] only on a loft), got " +
                         DescribeJson(*pivot));
            }
            index = Side(pivot->get<std::string>(), reflected, where + ".pivot");
        }
        // Taking away the pivot's place, as the last step, puts the pivot at the origin of its
        // piece, so that turning the piece turns it about the joint. A part at (0.7, 3.0, 0.1) on
        // a pivot at (0.7, 3.9, 0.1) ends up at (0, -0.9, 0).
        const glm::vec3 origin =
            index < 0 ? glm::vec3(0.0f) : rig_.pivots[static_cast<size_t>(index)].at;
        rig_.meshes[static_cast<size_t>(index + 1)].Append(
            shape, glm::translate(glm::mat4(1.0f), -origin) * place, color);
    }

    std::vector<std::pair<size_t, std::string>> Cuts(const nlohmann::json* pivot, size_t points,
                                                     const std::string& where) override {
        std::vector<std::pair<size_t, std::string>> cuts;
        // Anything that is not a list counts as uncut; Add checks later that it is a string.
        if (!pivot || !pivot->is_array()) {
            return cuts;
        }
        for (size_t i = 0; i < pivot->size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            const auto& c = (*pivot)[i];
            if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_string()) {
                Fail(at, "a cut is [point index, pivot name], got " + DescribeJson(c));
            }
            const long point = c[0].get<long>();
            const long first = cuts.empty() ? 0 : static_cast<long>(cuts.back().first) + 1;
            // Starting each cut after the one before and ahead of the last point leaves every
            // piece two points or more, as Loft::Build needs. Of five points, a cut may start at 3
            // at the latest, for the piece 3 to 4.
            if (point < first || point >= static_cast<long>(points) - 1 ||
                (cuts.empty() && point != 0)) {
                Fail(at, cuts.empty()
                             ? "the first cut starts at point 0"
                             : "cuts go forward along the loft, each before its last point");
            }
            // The name is not looked up yet: Add does that once for each side, so a mirrored loft
            // finds its left and right pivots separately.
            cuts.emplace_back(static_cast<size_t>(point), c[1].get<std::string>());
        }
        // An empty result would tell AddPart that the loft is uncut, so an empty list has to fail
        // here.
        if (cuts.empty()) {
            Fail(where, "a list of cuts needs one cut or more");
        }
        return cuts;
    }

  private:
    int Index(const std::string& name) const {
        for (size_t i = 0; i < rig_.pivots.size(); ++i) {
            if (rig_.pivots[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The pivot `name` names for a part (or a child pivot) on the given side:
    // its own name, or the left or right one of a mirrored pivot.
    int Side(const std::string& name, bool reflected, const std::string& where) const {
        // The mirrored pair is tried first, and the flag keeps a plain pivot that merely ends in L
        // or R from passing for half of one. With a mirrored "thigh", a reflected part on "thigh"
        // gets thighR; naming "thighR" outright gives that pivot to the part and its mirror image
        // alike.
        if (int mirroredOne = Index(name + (reflected ? "R" : "L"));
            mirroredOne >= 0 && mirrored_[static_cast<size_t>(mirroredOne)]) {
            return mirroredOne;
        }
        if (int plain = Index(name); plain >= 0) {
            return plain;
        }
        // Fail does not return, so no value is needed after it.
        Fail(where, "no pivot \"" + name + "\" above this entry");
    }

    ModelRig& rig_;
    std::vector<bool> mirrored_;
};

// Runs one document through one sink. For a rig, `sink` and `rig` are the same object, seen once
// as the receiver of parts and once as the reader of pivots; a null `rig` skips the pivots without
// checking them.
void BuildModel(const nlohmann::json& document, PartSink& sink, RigSink* rig) {
    if (!document.is_object()) {
        Fail("model", "a model file is an object with \"parts\", got " + DescribeJson(document));
    }
    bool smooth = false;
    const nlohmann::json* parts = nullptr;
    for (const auto& [key, value] : document.items()) {
        if (key == "parts") {
            // Only noted here, because "smooth" and the pivots must be known before the first part
            // is built, wherever they stand in the file.
            parts = &value;
        } else if (key == "smooth") {
            if (!value.is_boolean()) {
                Fail(key, "expected true or false, got " + DescribeJson(value));
            }
            smooth = value.get<bool>();
        } else if (key == "pivots") {
            if (rig) {
                rig->ReadPivots(value);
            }
        } else if (key != "comment") {
            Fail(key, "unknown member (one of: parts, pivots, smooth, comment)");
        }
    }
    if (!parts || !parts->is_array() || parts->empty()) {
        Fail("parts", "a model needs a list of one part or more");
    }
    for (size_t i = 0; i < parts->size(); ++i) {
        AddPart((*parts)[i], "parts[" + std::to_string(i) + "]", smooth, sink);
    }
}

}  // namespace

// Only forms the path; ReadModel judges the name before anything is read from it.
std::filesystem::path ModelFile::PathOf(std::string_view name) {
    return Paths::Assets() / "models" / (std::string(name) + ".json");
}

bool ModelFile::Parse(const nlohmann::json& document, Mesh& out, std::string& error) {
    out = Mesh{};
    try {
        WholeSink whole(out);
        BuildModel(document, whole, nullptr);
        // The pivots are checked too, so that a model that draws whole but
        // cannot be posed is reported where models are checked.
        ModelRig rig;
        // This rig is thrown away; the second pass is run only for the errors it can raise.
        RigSink pieces(rig);
        BuildModel(document, pieces, &pieces);
    } catch (const BadEntry& e) {
        // The first pass may have filled `out` before the fault was found, so it is emptied again
        // and the caller never sees part of a model.
        out = Mesh{};
        error = e.what();
        return false;
    }
    return true;
}

// The pieces come out without names, in the order of the pivots with the root first; LoadRig names
// them.
bool ModelFile::ParseRig(const nlohmann::json& document, ModelRig& out, std::string& error) {
    out = ModelRig{};
    try {
        RigSink pieces(out);
        BuildModel(document, pieces, &pieces);
    } catch (const BadEntry& e) {
        out = ModelRig{};
        error = e.what();
        return false;
    }
    return true;
}

namespace {

// The parsed file of model `name`, or null with `error` naming the file.
std::optional<nlohmann::json> ReadModel(std::string_view name, std::string& error) {
    const std::filesystem::path file = ModelFile::PathOf(name);
    const std::string label = "assets/models/" + std::string(name) + ".json";
    // Names come from scene data; keep them inside the models folder.
    const std::filesystem::path relative(name);
    // Refuses an empty name, an absolute path and any "." or ".." step, but allows subfolders:
    // "birds/Dodo" passes, "../Dodo" does not.
    bool confined = !name.empty() && relative.is_relative();
    for (const auto& part : relative) {
        confined = confined && part != ".." && part != ".";
    }
    if (!confined) {
        error =
            "\"" + std::string(name) + "\" is not a model name (letters, digits, '_', '-', '/')";
        return std::nullopt;
    }
    std::string readError;
    auto text = ReadWholeFile(file, &readError);
    if (!text) {
        // A failed read without a message is reported as a missing file.
        error = label + ": " + (readError.empty() ? "no such file" : readError);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        error = label + ": malformed JSON (" + e.what() + ")";
        return std::nullopt;
    }
}

}  // namespace

// When the file cannot be read or is not JSON, `out` keeps what it held; when its content is
// wrong, Parse leaves it empty.
bool ModelFile::Load(std::string_view name, Mesh& out, std::string& error) {
    auto document = ReadModel(name, error);
    if (!document) {
        return false;
    }
    if (!Parse(*document, out, error)) {
        error = "assets/models/" + std::string(name) + ".json: " + error;
        return false;
    }
    out.name = "models/" + std::string(name);
    return true;
}

bool ModelFile::LoadRig(std::string_view name, ModelRig& out, std::string& error) {
    auto document = ReadModel(name, error);
    if (!document) {
        return false;
    }
    if (!ParseRig(*document, out, error)) {
        error = "assets/models/" + std::string(name) + ".json: " + error;
        return false;
    }
    for (size_t i = 0; i < out.meshes.size(); ++i) {
        // MeshLibrary finds a piece by comparing this whole name, so the two must agree on its
        // form. With "jaw" as the first pivot of Trex, mesh 0 is "models/Trex#root" and mesh 1 is
        // "models/Trex#jaw".
        out.meshes[i].name = "models/" + std::string(name) + "#" +
                             (i == 0 ? std::string("root") : out.pivots[i - 1].name);
    }
    return true;
}

}  // namespace platform
