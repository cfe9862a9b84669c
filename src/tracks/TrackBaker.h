#pragma once
// Bakes a ride's description into keyframe clips (scenes/clips/<name>.json):
// a track into one clip per cart, position and rotation over one lap from
// the station round to a stop at the station; a machine into one clip per
// moving part. The same description always gives the same bytes.
#include <string>
#include <vector>

#include "tracks/TrackDescription.h"

namespace tracks {

struct BakedClip {
    std::string name;  // the clip's name, scenes/clips/<name>.json
    std::string text;  // the file's whole content
};

// What a track's lap came to, for the tool's report and the tests.
struct TrackReport {
    double lapLength = 0.0;      // metres, the closing stretch included
    double lapTime = 0.0;        // seconds from the start to the stop
    double topSpeed = 0.0;       // m/s anywhere on the lap
    double slowestFree = 0.0;    // m/s, the slowest undriven point
    double closingLength = 0.0;  // metres the tool added to meet the station
    Vec3 openEnd{0, 0, 0};       // where the segments end, before the closing
    double openHeading = 0.0;    // degrees, the heading there
    // Every sample along the lap: metres from the start, m/s, and whether a
    // drive held it there (a station, lift, launch, brake or the return).
    std::vector<double> distance;
    std::vector<double> height;  // metres
    std::vector<double> speed;
    std::vector<bool> driven;
};

// Bakes a track; throws DescriptionError when the train would stall, run
// faster than the description allows, or cannot close its lap.
std::vector<BakedClip> BakeTrack(const TrackDescription& track, TrackReport* report = nullptr);
// Bakes a machine's parts; throws DescriptionError when a key step is too
// coarse for a part's turn.
std::vector<BakedClip> BakeMachine(const MachineDescription& machine);
// Both, in that order.
std::vector<BakedClip> Bake(const Description& description, TrackReport* report = nullptr);

}  // namespace tracks
