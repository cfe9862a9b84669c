// Reading is strict: an unknown key, a value of the wrong kind or a number
// out of its range is refused with the entry's place, so a misspelt key never
// bakes a different ride silently.
#include "tracks/TrackDescription.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace tracks {

namespace {

using nlohmann::json;

// Every refusal in the reader ends here, so a caller sees one exception type with the place in
// front of the reason. An empty place stands for the root and is spelt out as "the description".
// The noreturn mark lets callers such as need or ReadDrive carry on after a failed check without a
// dummy value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw DescriptionError((where.empty() ? std::string("the description") : where) + ": " + what);
}

// An empty parent gives the bare key, so top-level keys carry no leading dot: "" and "track" give
// "track", then "track" and "clip" give "track.clip".
std::string At(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// Together with the overload above this builds places such as "track.segments[3].drive.speed". A
// literal 0, as in Vector, picks this overload because an integer conversion ranks above building
// a string.
std::string At(const std::string& where, size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// Checks only that no key is unknown; a missing required key is left to the caller, who can word
// the failure better. It hands back the same object by reference, not a copy, so the result must
// not outlive the document.
const json& Object(const json& j, const std::string& where,
                   std::initializer_list<const char*> keys) {
    if (!j.is_object()) {
        Fail(where, "expected an object, got " + j.dump());
    }
    std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, value] : j.items()) {
        if (!known.count(key)) {
            std::string list;
            // The list is built from keys rather than from the sorted set, so the message names
            // the keys in the order the caller wrote them.
            for (const char* k : keys) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            Fail(At(where, key), "unknown key (known: " + list + ")");
        }
    }
    return j;
}

// Both bounds are allowed values. Whole numbers in the JSON count as numbers too and are converted
// to double.
double Number(const json& j, const std::string& where, double lo, double hi) {
    if (!j.is_number()) {
        Fail(where, "expected a number, got " + j.dump());
    }
    const double v = j.get<double>();
    if (v < lo || v > hi) {
        Fail(where,
             std::to_string(v) + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
    }
    return v;
}

// An absent key leaves out untouched, so the default is whatever the caller stored there
// beforehand. A key that is present must be valid: an explicit null is refused by Number and does
// not mean "use the default".
void Optional(const json& j, const char* key, const std::string& where, double& out, double lo,
              double hi) {
    if (j.contains(key)) {
        out = Number(j[key], At(where, key), lo, hi);
    }
}

std::string Text(const json& j, const std::string& where) {
    // The kind is tested first because get would throw the JSON library's own type error, without
    // the entry's place, on anything but a string.
    if (!j.is_string() || j.get<std::string>().empty()) {
        Fail(where, "expected a non-empty text, got " + j.dump());
    }
    return j.get<std::string>();
}

Vec3 Vector(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) {
        Fail(where, "expected [x, y, z], got " + j.dump());
    }
    return {Number(j[0], At(where, 0), -1e4, 1e4), Number(j[1], At(where, 1), -1e4, 1e4),
            Number(j[2], At(where, 2), -1e4, 1e4)};
}

// The match is exact, capitals included, and the text is passed on unchanged.
std::string WrapMode(const json& j, const std::string& where) {
    std::string mode = Text(j, where);
    if (mode != "Once" && mode != "Loop" && mode != "PingPong" && mode != "ClampForever") {
        Fail(where, "unknown wrap mode \"" + mode + "\" (Once, Loop, PingPong, ClampForever)");
    }
    return mode;
}

// Far more than any ride has: each entry costs baking work, so none is without end.
constexpr size_t kMaxEntries = 1024;
// Metres of track, at most: the longest coasters run a few kilometres, and the lap is
// sampled every few centimetres.
constexpr double kMaxTrackMetres = 20000.0;

// An empty list is refused as well, so the readers can take an empty vector to mean that the key
// was absent. The size limit holds for each list by itself, not for the document as a whole.
const json& List(const json& j, const std::string& where) {
    if (!j.is_array() || j.empty()) {
        Fail(where, "expected a non-empty list, got " + j.dump());
    }
    if (j.size() > kMaxEntries) {
        Fail(where, "a list holds at most " + std::to_string(kMaxEntries) + " entries, not " +
                        std::to_string(j.size()));
    }
    return j;
}

Drive ReadDrive(const json& j, const std::string& where) {
    Object(j, where, {"kind", "speed", "accel"});
    Drive d;
    // A missing kind becomes an empty string, which matches no branch and so ends in the same
    // message as an unknown one.
    const std::string kind = j.contains("kind") ? Text(j["kind"], At(where, "kind")) : "";
    // Default pulls: a station eases off and on, a chain catches the train
    // gently, a launch throws it, brakes bite hard.
    if (kind == "station") {
        d.kind = Drive::Kind::Station;
        d.accel = 1.5;
    } else if (kind == "lift") {
        d.kind = Drive::Kind::Lift;
        d.accel = 2.0;
    } else if (kind == "launch") {
        d.kind = Drive::Kind::Launch;
        d.accel = 8.0;
    } else if (kind == "brake") {
        d.kind = Drive::Kind::Brake;
        d.accel = 4.0;
    } else {
        Fail(At(where, "kind"), "expected \"station\", \"lift\", \"launch\" or \"brake\"");
    }
    if (!j.contains("speed")) {
        Fail(At(where, "speed"), "a drive needs the speed it holds (m/s)");
    }
    d.speed = Number(j["speed"], At(where, "speed"), 0.5, 60.0);
    // This must come after the kind is settled: the branches above put the kind's default into
    // d.accel, and only a given "accel" replaces it. A launch without one keeps 8.0.
    Optional(j, "accel", where, d.accel, 0.1, 30.0);
    return d;
}

// Turns the author's measures (radius, turns, rise) into the length, turn and pitch that Segment
// stores. The key list is the union of what the types take, so a key for a new type has to be
// added here as well as in its branch.
Segment ReadSegment(const json& j, const std::string& where) {
    Object(j, where,
           {"type", "length", "turn", "radius", "pitch", "height", "offset", "bank", "turns",
            "rise", "points", "drive"});
    Segment s;
    s.where = where;
    const std::string type = j.contains("type") ? Text(j["type"], At(where, "type")) : "";
    // Reads a key that the current type cannot do without. It uses type in its message, so it must
    // be called only once type is known.
    auto need = [&](const char* key, double lo, double hi) {
        if (!j.contains(key)) {
            Fail(At(where, key), "a " + type + " needs \"" + key + "\"");
        }
        return Number(j[key], At(where, key), lo, hi);
    };
    constexpr double kPi = 3.14159265358979323846;
    if (type == "straight") {
        s.kind = Segment::Kind::Straight;
        s.length = need("length", 0.5, 2000);
        Optional(j, "pitch", where, s.pitch, -89, 89);
    } else if (type == "curve") {
        s.kind = Segment::Kind::Curve;
        s.turn = need("turn", -720, 720);
        const double radius = need("radius", 2, 500);
        // Arc length is the radius times the angle in radians. The sign of turn gives only the
        // direction, so it is dropped here and kept in s.turn: -90 degrees at radius 10 gives
        // about 15.71 m.
        s.length = radius * std::abs(s.turn) * kPi / 180.0;
        Optional(j, "pitch", where, s.pitch, -60, 60);
        Optional(j, "bank", where, s.bank, -80, 80);
    } else if (type == "hill") {
        s.kind = Segment::Kind::Hill;
        s.length = need("length", 4, 500);
        s.height = need("height", -100, 100);
    } else if (type == "loop") {
        s.kind = Segment::Kind::Loop;
        const double radius = need("radius", 3, 50);
        // One full circle; the radius is not stored and survives only through this length. Radius
        // 10 gives about 62.83 m.
        s.length = 2 * kPi * radius;
        Optional(j, "offset", where, s.offset, -20, 20);
    } else if (type == "helix") {
        s.kind = Segment::Kind::Helix;
        const double turns = need("turns", -5, 5);
        const double radius = need("radius", 3, 200);
        double rise = 0;
        Optional(j, "rise", where, rise, -200, 200);
        // Unrolled, a helix is the slope of a right triangle with the way around as its base and
        // the rise as its height. Two turns at radius 10 rising 12 m go 125.66 m around, so the
        // length is about 126.24 m, the pitch about 5.5 degrees and the turn 720 degrees.
        const double around = 2 * kPi * radius * std::abs(turns);
        s.turn = 360.0 * turns;
        s.length = std::sqrt(around * around + rise * rise);
        s.pitch = std::atan2(rise, around) * 180.0 / kPi;
        Optional(j, "bank", where, s.bank, -80, 80);
    } else if (type == "points") {
        // This branch sets no length; ReadTrack measures the points itself when it adds up the
        // track.
        s.kind = Segment::Kind::Points;
        if (!j.contains("points")) {
            Fail(At(where, "points"), "a points segment needs \"points\"");
        }
        const json& list = List(j["points"], At(where, "points"));
        for (size_t i = 0; i < list.size(); ++i) {
            s.points.push_back(Vector(list[i], At(At(where, "points"), i)));
        }
        Optional(j, "bank", where, s.bank, 0, 80);
    } else {
        // Falling back to a null JSON value lets a missing type print as "got null" instead of
        // throwing from the lookup.
        Fail(At(where, "type"),
             "expected \"straight\", \"curve\", \"hill\", \"loop\", \"helix\" or \"points\", "
             "got " +
                 j.value("type", json()).dump());
    }
    if (j.contains("drive")) {
        s.drive = ReadDrive(j["drive"], At(where, "drive"));
    }
    return s;
}

// Only "clip" and "segments" are required; the other fields keep the defaults of TrackDescription
// when their keys are absent.
TrackDescription ReadTrack(const json& j, const std::string& where) {
    Object(j, where,
           {"clip", "carts", "cartSpacing", "start", "heading", "keyStep", "friction", "drag",
            "minSpeed", "maxSpeed", "returnSpeed", "stopLength", "wrapMode", "segments"});
    TrackDescription t;
    if (!j.contains("clip")) {
        Fail(At(where, "clip"), "the track needs the name of its clips");
    }
    t.clip = Text(j["clip"], At(where, "clip"));
    if (j.contains("carts")) {
        // The range is checked before the cast, so the value is known to fit an int.
        t.carts = static_cast<int>(Number(j["carts"], At(where, "carts"), 1, 8));
    }
    Optional(j, "cartSpacing", where, t.cartSpacing, 1, 10);
    if (j.contains("start")) {
        t.start = Vector(j["start"], At(where, "start"));
    }
    Optional(j, "heading", where, t.heading, -360, 360);
    Optional(j, "keyStep", where, t.keyStep, 0.05, 1);
    Optional(j, "friction", where, t.friction, 0, 0.2);
    Optional(j, "drag", where, t.drag, 0, 0.01);
    Optional(j, "minSpeed", where, t.minSpeed, 0.1, 20);
    Optional(j, "maxSpeed", where, t.maxSpeed, 1, 60);
    Optional(j, "returnSpeed", where, t.returnSpeed, 0.5, 10);
    Optional(j, "stopLength", where, t.stopLength, 1, 50);
    if (j.contains("wrapMode")) {
        t.wrapMode = WrapMode(j["wrapMode"], At(where, "wrapMode"));
    }
    if (!j.contains("segments")) {
        Fail(At(where, "segments"), "the track needs its segments");
    }
    const json& list = List(j["segments"], At(where, "segments"));
    // An estimate of the track's length, used only for the limit below.
    double metres = 0.0;
    for (size_t i = 0; i < list.size(); ++i) {
        t.segments.push_back(ReadSegment(list[i], At(At(where, "segments"), i)));
        const Segment& s = t.segments.back();
        metres += s.length;
        // Adds the straight distances between neighbouring points: (0,0,0), (3,4,0), (3,4,12) give
        // 5 + 12 = 17 m. Starting at 1 gives each point a predecessor, and segments without points
        // skip the loop.
        for (size_t p = 1; p < s.points.size(); ++p) {
            const double dx = s.points[p][0] - s.points[p - 1][0];
            const double dy = s.points[p][1] - s.points[p - 1][1];
            const double dz = s.points[p][2] - s.points[p - 1][2];
            metres += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    if (metres > kMaxTrackMetres) {
        Fail(At(where, "segments"), "the track runs " + std::to_string(std::lround(metres)) +
                                        " m, more than " +
                                        std::to_string(std::lround(kMaxTrackMetres)) + " m");
    }
    // Tested after both are read, so a given value is also held against the other's default. The
    // separate ranges overlap and cannot ensure this: 5 and 4 are each allowed, but not as minimum
    // and maximum.
    if (t.minSpeed >= t.maxSpeed) {
        Fail(At(where, "minSpeed"), "must be below maxSpeed");
    }
    return t;
}

// The flag says which kind of channel the phase belongs to. The keys of both kinds pass the first
// check so that one used in the wrong place gets the more precise message below.
Phase ReadPhase(const json& j, const std::string& where, bool position) {
    Object(j, where, {"duration", "rate", "angle", "rest", "position"});
    Phase p;
    if (!j.contains("duration")) {
        Fail(At(where, "duration"), "a phase needs its duration (s)");
    }
    p.duration = Number(j["duration"], At(where, "duration"), 0.01, 600);
    if (position) {
        if (j.contains("rate") || j.contains("angle") || j.contains("rest")) {
            Fail(where, "a position phase gives \"position\" only");
        }
        if (j.contains("position")) {
            p.position = Vector(j["position"], At(where, "position"));
        }
        return p;
    }
    if (j.contains("position")) {
        Fail(At(where, "position"), "a rotation phase gives \"rate\" or \"angle\"");
    }
    if (j.contains("rest")) {
        if (!j["rest"].is_boolean()) {
            Fail(At(where, "rest"), "expected true or false, got " + j["rest"].dump());
        }
        p.rest = j["rest"].get<bool>();
    }
    // Counts the value of rest, not its presence, so "rest": false beside a "rate" is accepted.
    // Giving none of the three is accepted too.
    if (int(j.contains("rate")) + int(j.contains("angle")) + int(p.rest) > 1) {
        Fail(where, "a phase gives one of \"rate\", \"angle\" and \"rest\"");
    }
    if (j.contains("rate")) {
        p.rate = Number(j["rate"], At(where, "rate"), -720, 720);
    }
    if (j.contains("angle")) {
        p.angle = Number(j["angle"], At(where, "angle"), -3600, 3600);
    }
    return p;
}

MachineClip ReadMachineClip(const json& j, const std::string& where) {
    Object(j, where, {"name", "keyStep", "origin", "position", "rotations", "wrapMode"});
    MachineClip c;
    if (!j.contains("name")) {
        Fail(At(where, "name"), "a clip needs its name");
    }
    c.name = Text(j["name"], At(where, "name"));
    Optional(j, "keyStep", where, c.keyStep, 0.02, 1);
    if (j.contains("origin")) {
        c.origin = Vector(j["origin"], At(where, "origin"));
    }
    if (j.contains("position")) {
        const json& list = List(j["position"], At(where, "position"));
        for (size_t i = 0; i < list.size(); ++i) {
            c.position.push_back(ReadPhase(list[i], At(At(where, "position"), i), true));
        }
    }
    if (j.contains("rotations")) {
        const json& list = List(j["rotations"], At(where, "rotations"));
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(At(where, "rotations"), i);
            Object(list[i], at, {"axis", "start", "phases"});
            RotationChannel channel;
            Optional(list[i], "start", at, channel.start, -3600, 3600);
            if (list[i].contains("axis")) {
                channel.axis = Vector(list[i]["axis"], At(at, "axis"));
            }
            // The axis is scaled to length 1, so only its direction matters: (0, 3, 4) has length
            // 5 and becomes (0, 0.6, 0.8). The default axis goes through the same step.
            const double len =
                std::sqrt(channel.axis[0] * channel.axis[0] + channel.axis[1] * channel.axis[1] +
                          channel.axis[2] * channel.axis[2]);
            // Must stay ahead of the division, which a zero axis would turn into NaN.
            if (len < 1e-6) {
                Fail(At(at, "axis"), "an axis has a direction");
            }
            for (double& a : channel.axis) {
                a /= len;
            }
            if (!list[i].contains("phases")) {
                Fail(At(at, "phases"), "a rotation needs its phases");
            }
            const json& phases = List(list[i]["phases"], At(at, "phases"));
            for (size_t k = 0; k < phases.size(); ++k) {
                channel.phases.push_back(ReadPhase(phases[k], At(At(at, "phases"), k), false));
            }
            c.rotations.push_back(std::move(channel));
        }
    }
    // List has already refused empty lists, so both being empty means neither key was given.
    if (c.position.empty() && c.rotations.empty()) {
        Fail(where, "a clip moves or turns something (\"position\" or \"rotations\")");
    }
    if (j.contains("wrapMode")) {
        c.wrapMode = WrapMode(j["wrapMode"], At(where, "wrapMode"));
    }
    return c;
}

}  // namespace

// The entry point: it checks the whole document while filling the result, and the first failure
// throws, so no half-read description is returned. "comment" is allowed with a value of any kind
// and is never read.
Description ReadDescription(const nlohmann::json& document) {
    Object(document, "", {"comment", "track", "machine"});
    Description d;
    if (document.contains("track")) {
        d.track = ReadTrack(document["track"], "track");
    }
    if (document.contains("machine")) {
        const json& m = Object(document["machine"], "machine", {"clips"});
        if (!m.contains("clips")) {
            Fail("machine.clips", "a machine needs its clips");
        }
        const json& list = List(m["clips"], "machine.clips");
        // Filled locally and moved in at the end, so d.machine is set only once the clips have
        // been read.
        MachineDescription machine;
        for (size_t i = 0; i < list.size(); ++i) {
            machine.clips.push_back(ReadMachineClip(list[i], At("machine.clips", i)));
        }
        d.machine = std::move(machine);
    }
    // A document holding only a "comment", or nothing, passes the key check and is caught here.
    if (!d.track && !d.machine) {
        Fail("", "a description gives a \"track\", a \"machine\" or both");
    }
    return d;
}

}  // namespace tracks
