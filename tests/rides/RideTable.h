#pragma once
// Every ride scene with what its tests need to know of it: where the rider
// sits, how fast the rider's eyes may go, what the ride does on the way.
#include <ostream>
#include <string>
#include <vector>

namespace ridetest {

struct Ride {
    const char* scene;
    const char* seat;  // the object that carries the rider's rigs and board
    float topSpeed;    // m/s the rider's eyes may reach
    int dinosaurCues;  // ride events the markers along the way send to the dinosaurs
    // What else the ride does on the way: "event /path" trace lines seen at least once.
    std::vector<std::string> along = {};
    // The lowest the rider's board may go, metres: the ground (0) unless the
    // track runs through trenches.
    float floor = 0.0f;
};

inline std::ostream& operator<<(std::ostream& out, const Ride& r) {
    return out << r.scene;
}

inline const Ride kRides[] = {
    {"SteelCoaster",
     "/Coaster/Train/Cart1",
     20,
     3,
     {"clip.play /Tunnel/Lights", "clip.play /RaptorCave/Door", "animator.trigger /TerenZoox",
      "animator.param /Dinosaurs/Trex", "audio.play /RideSounds/CrestRockFall"},
     -2.0f},
    {"Condor", "/Coaster/Train/Cart1", 18, 3},
    {"StegoRide",
     "/Coaster/Train/Cart1",
     10,
     2,
     {"clip.play /Tunnel/Lights", "clip.play /Cave/Door"}},
    {"RollerCoaster", "/Coaster/Train/Cart1", 28, 3},
    {"Wooden", "/Coaster/Train/Cart1", 26, 3, {"animator.param /Dinosaurs/Trex"}},
    {"CliffHanger", "/Coaster/Train/Cart1", 30, 3, {"animator.trigger /TerenZoox"}},
    {"Airplane", "/Coaster/Train/Cart1", 18, 0},
    {"Trebuchet", "/Trebuchet/Arm/Seat", 30, 0},
    {"SpaceShoot", "/SpaceShoot/Seats/Seat", 30, 0},
    {"Windseeker", "/Windseeker/Carrier/Swing/Seat", 7, 0},
    {"TheClaw", "/TheClaw/Arm/Gondola/Seat", 36, 0},
    {"Enterprise", "/Enterprise/Wheel/Gondola0/Seat", 20, 0},
    {"Octopus", "/Octopus/Rotor/Arm0/Car/Seat", 14, 0},
    {"Wipeout", "/Wipeout/Platform/Seat", 10, 0},
    {"Troika", "/Troika/Rotor/Arm0/Star/Seat", 13, 0},
    {"TrumbleBug", "/TrumbleBug/Tilt/Rotor/Bug0/Seat", 9, 0},
    {"Teacup", "/Teacup/Platform/Mount0/Cup/Body/Seat", 6, 0},
    {"Wheel", "/Wheel/Disk/Pivot0/Gondola/Cabin/Seat", 4, 0},
    {"BumperCars",
     "/Arena/Cars/Rider/Seat",
     7,
     0,
     {"audio.play /Arena/Cars/Rider/CrashSound", "audio.play /Arena/Cars/Rider/BeepSound",
      "audio.play /Arena/Curtain"}},
};

}  // namespace ridetest
