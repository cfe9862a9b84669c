#pragma once
// What a ride's description file (scenes/tracks/<Ride>.json) says: either a
// track that carts ride (segments from the station round to the station) or
// a machine whose parts turn and move through timed phases. The track tool
// bakes either into keyframe clips; see docs/tracks.md for the format.
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tracks {

// A description that cannot be baked; what() names the entry and the fault.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Vec3 = std::array<double, 3>;

// How a driven stretch of track moves the train: it brings the speed to
// `speed` (m/s) at no more than `accel` (m/s²), up or down.
struct Drive {
    enum class Kind { Station, Lift, Launch, Brake } kind = Kind::Station;
    double speed = 0.0;
    double accel = 0.0;
};

struct Segment {
    enum class Kind { Straight, Curve, Hill, Loop, Helix, Points } kind = Kind::Straight;
    double length = 0.0;       // metres along the track
    double turn = 0.0;         // heading change, degrees (positive: to the right)
    double pitch = 0.0;        // pitch at the end, degrees (positive: nose up)
    double height = 0.0;       // Hill: how high it rises and falls again
    double offset = 0.0;       // Loop: sideways shift across the loop, metres
    double bank = 0.0;         // roll into the turn, degrees, eased in and out; Points: the most
                               // roll its self-banking turns may take
    std::vector<Vec3> points;  // Points: world metres the track passes through, in order
    std::optional<Drive> drive;
    std::string where;  // "segments[3]" for messages
};

struct TrackDescription {
    std::string clip;  // clip name prefix: <clip>, <clip>2, ... one per cart
    int carts = 1;
    double cartSpacing = 2.5;  // metres between cart centres
    Vec3 start{0, 0, 0};       // station start, world metres
    double heading = 0.0;      // degrees about the vertical, 0 = +z
    double keyStep = 0.25;     // seconds between keys
    double friction = 0.015;   // rolling resistance as a share of weight
    double drag = 0.0005;      // air drag, 1/m (deceleration k v²)
    double minSpeed = 1.0;     // a free-running train slower than this stalls
    double maxSpeed = 25.0;    // no train is ever faster
    double returnSpeed = 2.0;  // the closing stretch back into the station
    double stopLength = 8.0;   // metres before the start in which it stops
    std::string wrapMode = "ClampForever";
    std::vector<Segment> segments;
};

// One rotation or the position of a machine part through timed phases.
struct Phase {
    double duration = 0.0;         // seconds
    std::optional<double> rate;    // rotation: deg/s reached linearly by the end
    std::optional<double> angle;   // rotation: degrees reached, eased in and out
    bool rest = false;             // rotation: eased to the nearest whole turn
    std::optional<Vec3> position;  // position: metres reached, eased in and out
};

struct RotationChannel {
    Vec3 axis{0, 1, 0};
    double start = 0.0;  // degrees before the first phase
    std::vector<Phase> phases;
};

struct MachineClip {
    std::string name;
    double keyStep = 0.1;
    Vec3 origin{0, 0, 0};  // the local position before any phase
    std::vector<Phase> position;
    // Applied outermost first: rotation = R0 * R1 * ...
    std::vector<RotationChannel> rotations;
    std::string wrapMode = "Once";
};

struct MachineDescription {
    std::vector<MachineClip> clips;
};

struct Description {
    std::optional<TrackDescription> track;
    std::optional<MachineDescription> machine;
};

// Reads a description document; throws DescriptionError naming the entry.
Description ReadDescription(const nlohmann::json& document);

}  // namespace tracks
