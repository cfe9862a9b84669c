// A model file is shipped data, but a broken one must never stop the game:
// every entry is checked before use, and the first problem is reported with
// the path of the entry inside the file, so an author can go straight to it.
#include "platform/mesh/ModelFile.h"

#include <glm/gtc/matrix_transform.hpp>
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

// Carries the first problem from any depth of the checks up to Parse(), which turns it into an
// error string. Parse() catches only this type, so the helpers test a value's JSON type before
// converting it; the library's own exceptions would pass straight through.
struct BadEntry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw BadEntry(where + ": " + what);
}

// Model files name no objects, so a colour reader finds none.
class NoScene : public FieldContext {
  public:
    SceneObject* ResolvePath(std::string_view) override { return nullptr; }
};

float Number(const nlohmann::json& j, const std::string& where) {
    // Whole numbers pass as well, so 1 and 1.0 read alike.
    if (!j.is_number()) {
        Fail(where, "expected a number, got " + DescribeJson(j));
    }
    return j.get<float>();
}

glm::vec3 Vector(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) {
        Fail(where, "expected [x, y, z], got " + DescribeJson(j));
    }
    // Braces evaluate left to right, so the first bad component is the one reported, for example
    // "parts[2].scale[1]: expected a number".
    return {Number(j[0], where + "[0]"), Number(j[1], where + "[1]"), Number(j[2], where + "[2]")};
}

glm::vec4 ColorOf(const nlohmann::json& j, const std::string& where) {
    NoScene ctx;
    Color c;
    if (!FieldTraits<Color>::Read(j, c, ctx)) {
        Fail(where, ctx.error);
    }
    return {c.r, c.g, c.b, c.a};
}

// Checks here what Loft::Build() asks of its caller: two points at least, and neighbours that do
// not coincide.
std::vector<Loft::Point> Spine(const nlohmann::json& j, const std::string& where) {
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
        // Four numbers give a round section: [0, 1, -1, 0.3] has 0.3 both across and up. Five give
        // an ellipse.
        point.up = p.size() == 5 ? Number(p[4], at + "[4]") : point.across;
        if (point.across < 0.0f || point.up < 0.0f) {
            Fail(at, "radii cannot be negative");
        }
        // Coinciding neighbours would leave that stretch of the spine without a direction. Only
        // neighbours are compared, so a closed circuit may end on the point where it began.
        if (!spine.empty() && glm::length(point.position - spine.back().position) < 1e-5f) {
            Fail(at, "two points of a loft in one place");
        }
        spine.push_back(point);
    }
    return spine;
}

// Works in two passes: the loop only reads and checks members, and geometry that depends on
// several of them is settled afterwards, so the order of members in the file does not matter.
// Nothing reaches `out` until every check has passed.
void AddPart(const nlohmann::json& part, const std::string& where, bool smoothFile, Mesh& out) {
    if (!part.is_object()) {
        Fail(where, "a part is an object, got " + DescribeJson(part));
    }
    Mesh shape;
    glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
    glm::vec4 color{1.0f};
    // Starts from the file's setting, so a part can override it either way.
    bool smooth = smoothFile;
    bool mirror = false;
    bool inside = false;
    bool open = false;
    int sides = 8;
    std::string shapeName;
    const nlohmann::json* loft = nullptr;
    for (const auto& [key, value] : part.items()) {
        const std::string at = where + "." + key;
        if (key == "shape") {
            // Make() doubles as the check of the name; the shape it builds here has the default
            // number of segments.
            if (!value.is_string() || !Primitives::Make(value.get<std::string>(), shape)) {
                Fail(at,
                     "expected a primitive (Cube, Sphere, Capsule, Cylinder, Cone, Plane, "
                     "Quad), got " +
                         DescribeJson(value));
            }
            shapeName = value.get<std::string>();
        } else if (key == "loft") {
            // Only remembered for now, because "sides" and "open" may still follow. The pointer
            // stays good as long as the document does.
            loft = &value;
        } else if (key == "sides") {
            // A number written as 8.0 is refused too, since JSON parsing stores it as floating
            // point.
            if (!value.is_number_integer() || !JsonWholeNumber(value, 3, 64)) {
                Fail(at, "expected a whole number from 3 to 64, got " + DescribeJson(value));
            }
            sides = value.get<int>();
        } else if (key == "position") {
            position = Vector(value, at);
        } else if (key == "rotation") {
            rotation = Vector(value, at);
        } else if (key == "scale") {
            // A single number scales evenly: 2 means [2, 2, 2].
            scale = value.is_number() ? glm::vec3(Number(value, at)) : Vector(value, at);
        } else if (key == "color") {
            color = ColorOf(value, at);
        } else if (key == "smooth" || key == "mirror" || key == "inside" || key == "open") {
            if (!value.is_boolean()) {
                Fail(at, "expected true or false, got " + DescribeJson(value));
            }
            bool& flag = key == "smooth"   ? smooth
                         : key == "mirror" ? mirror
                         : key == "inside" ? inside
                                           : open;
            flag = value.get<bool>();
        } else if (key != "name" && key != "comment") {
            // Refusing unknown members brings a misspelt one to light instead of quietly leaving
            // its default in place.
            Fail(at,
                 "unknown member (one of: name, shape, loft, sides, position, rotation, "
                 "scale, color, smooth, mirror, inside, open, comment)");
        }
    }
    // True when both are missing or both are given; exactly one has to be present.
    if (shapeName.empty() == (loft == nullptr)) {
        Fail(where, "a part has either a \"shape\" or a \"loft\"");
    }
    if (loft) {
        shape = Loft::Build(Spine(*loft, where + ".loft"), sides, !open);
    } else if (open) {
        // Tests the value and not its presence, so "open": false on a primitive is accepted.
        Fail(where + ".open", "only a loft can be left open");
    } else if (part.contains("sides")) {
        if (!Primitives::IsRound(shapeName)) {
            Fail(where + ".sides",
                 "only round shapes (Sphere, Capsule, Cylinder, Cone) have sides");
        }
        // Builds the shape again with the requested segments, replacing the default one from the
        // loop.
        Primitives::Make(shapeName, shape, sides);
    }
    // Append() inverts the part's matrix to turn its normals, and a zero scale has no inverse.
    // Negative scales are allowed, as Append() corrects the winding.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        Fail(where + ".scale", "a scale of zero flattens the part away");
    }
    if (!smooth) {
        shape = shape.Faceted();
    }
    if (inside) {
        shape.TurnInsideOut();
    }
    // Read from right to left: scale, then rotate, then move. With scale 2, no rotation and
    // position [0, 1, 0], the corner (0.5, 0, 0) lands on (1, 1, 0).
    const glm::mat4 place = glm::translate(glm::mat4(1.0f), position) *
                            glm::mat4_cast(EulerToQuat(rotation)) *
                            glm::scale(glm::mat4(1.0f), scale);
    out.Append(shape, place, color);
    if (mirror) {
        // The reflection is applied after placing, so it acts about the model's x = 0 and not the
        // part's own centre: a leg at x = 0.3 gets a twin at x = -0.3.
        out.Append(shape, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * place, color);
    }
}

}  // namespace

// Only joins the path; Load() checks the name before anything is read from it.
std::filesystem::path ModelFile::PathOf(std::string_view name) {
    return Paths::Assets() / "models" / (std::string(name) + ".json");
}

bool ModelFile::Parse(const nlohmann::json& document, Mesh& out, std::string& error) {
    out = Mesh{};
    try {
        if (!document.is_object()) {
            Fail("model",
                 "a model file is an object with \"parts\", got " + DescribeJson(document));
        }
        bool smooth = false;
        const nlohmann::json* parts = nullptr;
        for (const auto& [key, value] : document.items()) {
            if (key == "parts") {
                // Held back until all members are read, because a "smooth" that comes after
                // "parts" still sets the default for every part.
                parts = &value;
            } else if (key == "smooth") {
                if (!value.is_boolean()) {
                    Fail(key, "expected true or false, got " + DescribeJson(value));
                }
                smooth = value.get<bool>();
            } else if (key != "comment") {
                Fail(key, "unknown member (one of: parts, smooth, comment)");
            }
        }
        if (!parts || !parts->is_array() || parts->empty()) {
            Fail("parts", "a model needs a list of one part or more");
        }
        for (size_t i = 0; i < parts->size(); ++i) {
            AddPart((*parts)[i], "parts[" + std::to_string(i) + "]", smooth, out);
        }
    } catch (const BadEntry& e) {
        // Parts before the bad one have already been appended; clearing them means a failed parse
        // leaves an empty mesh, not half a model.
        out = Mesh{};
        error = e.what();
        return false;
    }
    return true;
}

bool ModelFile::Load(std::string_view name, Mesh& out, std::string& error) {
    const std::filesystem::path file = PathOf(name);
    const std::string label = "assets/models/" + std::string(name) + ".json";
    // Names come from scene data; keep them inside the models folder.
    const std::filesystem::path relative(name);
    // An absolute name would replace the models folder when the paths are joined, and ".." would
    // climb out of it. "birds/Crow" passes; "../Crow" and "./Crow" do not.
    bool confined = !name.empty() && relative.is_relative();
    for (const auto& part : relative) {
        confined = confined && part != ".." && part != ".";
    }
    if (!confined) {
        error =
            "\"" + std::string(name) + "\" is not a model name (letters, digits, '_', '-', '/')";
        return false;
    }
    std::string readError;
    auto text = ReadWholeFile(file, &readError);
    if (!text) {
        // An empty `readError` is taken to mean that the file does not exist.
        error = label + ": " + (readError.empty() ? "no such file" : readError);
        return false;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        error = label + ": malformed JSON (" + e.what() + ")";
        return false;
    }
    if (!Parse(document, out, error)) {
        error = label + ": " + error;
        return false;
    }
    // Set last, because Parse() starts `out` afresh and would wipe a name given earlier.
    out.name = "models/" + std::string(name);
    return true;
}

}  // namespace platform
