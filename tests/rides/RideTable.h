#pragma once
// Every ride scene with what its tests need to know of it, from the ride roster
// (scenes/rides.json): where the rider sits, how fast the rider's eyes may go, what
// the ride does on the way. A ride added to the roster is tested with no change here.
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ridetest {

struct Ride {
    std::string scene;
    std::string seat;  // the object that carries the rider's rigs and board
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

// The rides of `roster` (a ride roster file), in its order.
inline std::vector<Ride> ReadRides(const std::string& roster) {
    std::ifstream in(roster);
    if (!in) {
        throw std::runtime_error("cannot read the ride roster " + roster);
    }
    nlohmann::json doc = nlohmann::json::parse(in);
    std::vector<Ride> rides;
    for (const auto& r : doc.at("rides")) {
        const auto& checks = r.at("checks");
        Ride ride{r.at("scene").get<std::string>(), r.at("seat").get<std::string>(),
                  checks.at("topSpeed").get<float>(), checks.value("dinosaurCues", 0)};
        ride.along = checks.value("along", std::vector<std::string>{});
        ride.floor = checks.value("floor", 0.0f);
        rides.push_back(std::move(ride));
    }
    return rides;
}

// The shipped rides.
inline const std::vector<Ride> kRides = ReadRides(DP_SOURCE_DIR "/scenes/rides.json");

}  // namespace ridetest
